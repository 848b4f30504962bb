// The seek widget: its time texts, following a playing file, and moving the
// player when the slider is used.

#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcTestMedia.h"
#include "VlcWidgetSeek.h"
#include "VlcWidgetVideo.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace
{
// libVLC starts threads and loads plugins, which is slow on a busy machine.
constexpr int Timeout = 20000;
}

class tst_VlcWidgetSeek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatTime_data();
    void formatTime();
    void withoutPlayer();
    void followsAndMovesThePlayer();

private:
    QTemporaryDir m_dir;
    QString m_clip;
};

// One 5 s clip of 160x120 serves the seek tests.
void tst_VlcWidgetSeek::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_clip = VlcTestMedia::MakeClip(m_dir, "clip.mp4", 160, 120, 5, "green", &error);
    QVERIFY2(!m_clip.isEmpty(), qPrintable(error));
}

// Times are truncated to whole seconds: 999 ms shows as 0:00. Minutes are unpadded below an hour.
// From an hour on, hours lead and minutes are padded: 3725000 ms is 1 h 2 min 5 s, shown as
// 1:02:05. -1 means unknown and shows dashes.
void tst_VlcWidgetSeek::formatTime_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << -1 << "--:--";
    QTest::newRow("zero") << 0 << "0:00";
    QTest::newRow("under a second") << 999 << "0:00";
    QTest::newRow("65 s") << 65000 << "1:05";
    QTest::newRow("just under an hour") << 3599999 << "59:59";
    QTest::newRow("an hour") << 3600000 << "1:00:00";
    QTest::newRow("1:02:05") << 3725000 << "1:02:05";
}

void tst_VlcWidgetSeek::formatTime()
{
    QFETCH(int, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(VlcWidgetSeek::FormatTime(milliseconds), text);
}

// With no player, both labels show dashes and the slider range stays at 0, so a page step leaves
// the value at 0.
void tst_VlcWidgetSeek::withoutPlayer()
{
    VlcWidgetSeek seek;
    auto* slider = seek.findChild<QSlider*>("seekSlider");
    QVERIFY(slider);
    QCOMPARE(seek.findChild<QLabel*>("labelElapsed")->text(), QString("--:--"));
    QCOMPARE(seek.findChild<QLabel*>("labelTotal")->text(), QString("--:--"));
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider->value(), 0);
}

// Binding the video widget also sets the player's video widget, checked right after. The player is
// paused so the slider and labels hold still while they are read.
void tst_VlcWidgetSeek::followsAndMovesThePlayer()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* video = new VlcWidgetVideo(&window);
    auto* seek = new VlcWidgetSeek(&window);
    layout->addWidget(video, 1);
    layout->addWidget(seek);
    window.resize(320, 280);
    auto* instance = new VlcInstance(VlcTestMedia::TestArgs(), &window);
    QVERIFY(instance->status());
    auto* player = new VlcMediaPlayer(instance);
    video->setMediaPlayer(player);
    QCOMPARE(player->videoWidget(), video);
    seek->setMediaPlayer(player);
    QCOMPARE(seek->mediaPlayer(), player);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* slider = seek->findChild<QSlider*>("seekSlider");
    auto* elapsed = seek->findChild<QLabel*>("labelElapsed");
    auto* total = seek->findChild<QLabel*>("labelTotal");
    player->open(new VlcMedia(m_clip, true, instance));
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), Vlc::Playing, Timeout);
    player->pause();
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), Vlc::Paused, Timeout);

    // The slider spans the media in milliseconds; the texts show the times.
    QTRY_COMPARE_WITH_TIMEOUT(total->text(), QString("0:05"), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(slider->maximum() - 5000) < 200, Timeout);
    // A seek to 3200 ms moves the slider to about 3200 and the elapsed label to 0:03.
    player->setTime(3200);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(slider->value() - 3200) < 300, Timeout);
    QCOMPARE(elapsed->text(), QString("0:03"));

    // A step on the slider moves the player.
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->time() - 1200) < 300, Timeout);
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_VERIFY_WITH_TIMEOUT(player->time() < 300, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(elapsed->text(), QString("0:00"), Timeout);

    // Unbound, it forgets the media.
    seek->setMediaPlayer(nullptr);
    QCOMPARE(total->text(), QString("--:--"));
    QCOMPARE(slider->maximum(), 0);
}

QTEST_MAIN(tst_VlcWidgetSeek)
#include "tst_VlcWidgetSeek.moc"
