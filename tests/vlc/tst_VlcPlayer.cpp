// The libVLC layer playing real files into a native window on an X server:
// open, play, picture, pause, seek, rate, volume, the end of the media, and
// the failures around them.

#include "VlcAudio.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcTestMedia.h"
#include "VlcVideo.h"
#include "VlcWidgetVideo.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace
{
// libVLC starts threads and loads plugins: slow on a busy machine.
constexpr int Timeout = 20000;

// Counts mouse presses on the object it watches. It returns the base filter's result, so the press
// still reaches its target.
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only presses are counted, so one click adds exactly one.
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class tst_VlcPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsIntoTheWidget();
    void endArrivesOnce();
    void pauseWhileOpeningHolds();
    void stoppedPlaybackReportsNoEnd();
    void rateAndVolume();
    void missingFileReportsError();
    void clicksOnThePictureReachTheWidget();
    void widgetGoneStopsPlayback();
    void withoutLibVlcNothingHappens();

private:
    VlcMedia* Open(const QString& path);

    // Clips are made once in initTestCase and shared by every test.
    QTemporaryDir m_dir;
    QString m_red;
    QString m_short;
    // Owns the widget tree. Resetting it in cleanup destroys the video widget and the instance,
    // both parented to it.
    std::unique_ptr<QWidget> m_window;
    VlcInstance* m_instance = nullptr;
    VlcMediaPlayer* m_player = nullptr;
    VlcWidgetVideo* m_video = nullptr;
};

// Two clips: red.mp4 is 320x240 and 4 s long, for picture and seek checks; short.mp4 is 1 s, for
// tests that wait for the end.
void tst_VlcPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_red = VlcTestMedia::MakeClip(m_dir, "red.mp4", 320, 240, 4, "red", &error);
    QVERIFY2(!m_red.isEmpty(), qPrintable(error));
    m_short = VlcTestMedia::MakeClip(m_dir, "short.mp4", 160, 120, 1, "blue", &error);
    QVERIFY2(!m_short.isEmpty(), qPrintable(error));
}

// Each test gets a fresh window, instance and player. The player and the video widget are bound in
// both directions. Waiting for exposure ensures the widget is on screen before any test starts
// playback.
void tst_VlcPlayer::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_video = new VlcWidgetVideo(m_window.get());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_instance = new VlcInstance(VlcTestMedia::TestArgs(), m_window.get());
    // A false status means libVLC did not start, and the rest of the test would be meaningless.
    QVERIFY(m_instance->status());
    m_player = new VlcMediaPlayer(m_instance);
    m_player->setVideoWidget(m_video);
    m_video->setMediaPlayer(m_player);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_VlcPlayer::cleanup()
{
    m_window.reset();
}

// The media is parented to the instance, so it lives as long as the window that owns the instance.
VlcMedia* tst_VlcPlayer::Open(const QString& path)
{
    auto* media = new VlcMedia(path, true, m_instance);
    m_player->open(media);
    return media;
}

void tst_VlcPlayer::playsIntoTheWidget()
{
    QCOMPARE(m_player->currentMedia(), nullptr);
    QVERIFY(!m_player->hasVout());
    VlcMedia* media = Open(m_red);
    QCOMPARE(m_player->currentMedia(), media);
    QCOMPARE(media->currentLocation(), m_red);
    // The player reaches its states asynchronously, so every state check retries until Timeout.
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Playing, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->hasVout(), Timeout);
    QCOMPARE(m_player->video()->size(), QSize(320, 240));
    // The 4 s clip must report about 4000 ms, within 200 ms.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_player->length() - 4000) < 200, Timeout);

    m_player->pause();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Paused, Timeout);
    // A second pause while paused leaves the player paused, checked without waiting: pause does
    // not toggle.
    m_player->pause();
    QCOMPARE(m_player->state(), Vlc::Paused);

    // Seeking while paused moves the time to within 300 ms of 2500 but keeps the player paused.
    m_player->setTime(2500);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_player->time() - 2500) < 300, Timeout);
    QCOMPARE(m_player->state(), Vlc::Paused);

    // The picture lands in the widget's window: the clip is red.
    const QPoint centre = m_video->mapToGlobal(m_video->rect().center());
    // Grabs a single screen pixel at the widget's centre. A failed grab gives an invalid colour,
    // which fails the check, so the retry goes on.
    auto centreColour = [&]
    {
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
    };
    // Strongly red with little green counts as the red clip's picture.
    QTRY_VERIFY_WITH_TIMEOUT(centreColour().red() > 200 && centreColour().green() < 60, Timeout);

    m_player->play();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Playing, Timeout);
    m_player->stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Stopped, Timeout);
}

void tst_VlcPlayer::endArrivesOnce()
{
    // After the first end, a further 1.5 s wait checks that no second end follows. Reopening the
    // same file must report one new end.
    QSignalSpy ends(m_player, &VlcMediaPlayer::end);
    Open(m_short);
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, Timeout);
    QCOMPARE(m_player->state(), Vlc::Ended);
    QTest::qWait(1500);
    QCOMPARE(ends.count(), 1);

    // Played again, it ends again.
    Open(m_short);
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 2, Timeout);
}

// The later checks pass only if playback never resumes: after a further second the player is still
// paused, and less than a second of media has played.
void tst_VlcPlayer::pauseWhileOpeningHolds()
{
    // Paused while still opening (the player's open gives up waiting after
    // a second): it stays paused instead of playing on unasked.
    Open(m_red);
    m_player->pause();
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Paused, Timeout);
    QTest::qWait(1000);
    QCOMPARE(m_player->state(), Vlc::Paused);
    QVERIFY(m_player->time() < 1000);
}

// The 2 s wait is longer than the 1 s short clip. An end reported for either the stopped clip or a
// replaced one would show in the count.
void tst_VlcPlayer::stoppedPlaybackReportsNoEnd()
{
    QSignalSpy ends(m_player, &VlcMediaPlayer::end);
    Open(m_short);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Playing, Timeout);
    m_player->stop();
    // Another file opened over a running one does not end the first either.
    Open(m_red);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Playing, Timeout);
    Open(m_red);
    QTest::qWait(2000);
    QCOMPARE(ends.count(), 0);
}

// The rate is also set before opening and must still read 2.0 once playing. A negative volume
// reads back as 0. A rate of 0 is ignored, leaving 2.0.
void tst_VlcPlayer::rateAndVolume()
{
    // Set before playback, the volume holds once playing.
    m_player->audio()->setVolume(30);
    QCOMPARE(m_player->audio()->volume(), 30);
    m_player->setPlaybackRate(2.0f);
    Open(m_red);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Playing, Timeout);
    QCOMPARE(m_player->playbackRate(), 2.0f);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->audio()->volume(), 30, Timeout);
    m_player->audio()->setVolume(75);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->audio()->volume(), 75, Timeout);
    m_player->audio()->setVolume(-20);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->audio()->volume(), 0, Timeout);
    m_player->setPlaybackRate(0.0f);
    QCOMPARE(m_player->playbackRate(), 2.0f);
}

// A missing file gives one error signal and never an end signal. No video output appears, and the
// video size stays empty.
void tst_VlcPlayer::missingFileReportsError()
{
    QSignalSpy errors(m_player, &VlcMediaPlayer::error);
    QSignalSpy ends(m_player, &VlcMediaPlayer::end);
    Open(m_dir.filePath("missing.mp4"));
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, Timeout);
    // libVLC moves on from the error to the ended state by itself.
    QVERIFY(m_player->state() == Vlc::Error || m_player->state() == Vlc::Ended);
    QVERIFY(!m_player->hasVout());
    QCOMPARE(m_player->video()->size(), QSize());
    QCOMPARE(ends.count(), 0);
}

// The picture is drawn into a native child named "vlcSurface". A click on it must still reach the
// video widget's event filter once. The widget's request() matches that child's native window id.
void tst_VlcPlayer::clicksOnThePictureReachTheWidget()
{
    PressCounter counter;
    m_video->installEventFilter(&counter);
    Open(m_red);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->hasVout(), Timeout);
    QWidget* surface = m_video->findChild<QWidget*>("vlcSurface");
    QVERIFY(surface);
    QVERIFY(surface->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(m_video->request(), surface->winId());
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    QCOMPARE(counter.presses, 1);
}

// Deleting the video widget clears the player's widget pointer and stops playback, which drops the
// video output.
void tst_VlcPlayer::widgetGoneStopsPlayback()
{
    Open(m_red);
    QTRY_VERIFY_WITH_TIMEOUT(m_player->hasVout(), Timeout);
    delete m_video;
    QCOMPARE(m_player->videoWidget(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_player->state(), Vlc::Stopped, Timeout);
    QVERIFY(!m_player->hasVout());
}

// An unknown option makes the instance fail, and the media then has no core. Every call on the
// player does nothing: the state stays Idle, time and length read -1, and no end is reported. The
// volume still reads back the value set.
void tst_VlcPlayer::withoutLibVlcNothingHappens()
{
    VlcInstance broken({QStringLiteral("--no-such-option-at-all")});
    QVERIFY(!broken.status());
    VlcMediaPlayer player(&broken);
    VlcMedia media(m_red, true, &broken);
    QCOMPARE(media.core(), nullptr);
    QSignalSpy ends(&player, &VlcMediaPlayer::end);
    player.open(&media);
    player.play();
    player.pause();
    player.setTime(100);
    player.setPlaybackRate(1.5f);
    player.setVideoWidget(m_video);
    player.audio()->setVolume(40);
    QCOMPARE(player.state(), Vlc::Idle);
    QCOMPARE(player.time(), -1);
    QCOMPARE(player.length(), -1);
    QVERIFY(!player.hasVout());
    QCOMPARE(player.video()->size(), QSize());
    QCOMPARE(player.audio()->volume(), 40);
    player.stop();
    QCOMPARE(ends.count(), 0);
}

QTEST_MAIN(tst_VlcPlayer)
#include "tst_VlcPlayer.moc"
