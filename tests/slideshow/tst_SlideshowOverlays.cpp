#include "Fixtures.h"
#include "ImageLabel.h"
#include "KeyState.h"
#include "SlideshowPlayer.h"
#include "Variables.h"

#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace
{
// Counts the presses and releases of keys other than modifiers.
class KeyRecorder : public QObject
{
public:
    int Presses = 0;
    int Releases = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease)
        {
            const int Key = static_cast<QKeyEvent*>(Event)->key();
            if (Key != Qt::Key_Shift && Key != Qt::Key_Control && Key != Qt::Key_Alt)
                ++(Event->type() == QEvent::KeyPress ? Presses : Releases);
        }
        return QObject::eventFilter(Watched, Event);
    }
};
} // namespace

// What the trainee sees on a real X server: overlay windows cover the
// display only with their glyphs and the decal's own pixels, also without
// a compositing window manager.
class tst_SlideshowOverlays : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir Dir;

    static QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

private slots:
    void initTestCase();
    void overlaysShowThePictureAround_data();
    void overlaysShowThePictureAround();
    void digitRowKeys_data();
    void digitRowKeys();
};

void tst_SlideshowOverlays::initTestCase()
{
    QVERIFY(Dir.isValid());
    QImage Green(320, 180, QImage::Format_RGB32);
    Green.fill(QColor(0, 200, 0));
    QVERIFY(Green.save(Dir.filePath("green.png")));
    // A blue disc on a transparent square.
    QImage Disc(60, 60, QImage::Format_ARGB32);
    Disc.fill(Qt::transparent);
    QPainter Painter(&Disc);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::blue);
    Painter.drawEllipse(QRect(15, 15, 30, 30));
    Painter.end();
    QVERIFY(Disc.save(Dir.filePath("disc.png")));
}

void tst_SlideshowOverlays::overlaysShowThePictureAround_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("independent windows") << false;
    QTest::newRow("children of the host window") << true;
}

void tst_SlideshowOverlays::overlaysShowThePictureAround()
{
    QFETCH(bool, withParent);

    QWidget Host;
    Host.setGeometry(100, 100, 640, 360);
    auto* Display = new ImageLabel(&Host);
    Display->setAlignment(Qt::AlignCenter);
    Display->setGeometry(0, 0, 640, 360);
    Host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Host));

    SlideshowPlayer Player(withParent ? &Host : nullptr);
    Player.SetDisplay(Display, nullptr);
    Player.SetFolder(Dir.path());
    Player.ScriptText = "OPEN \"green.png\"\n$TEXT_X = 20\n$TEXT_Y = 20\n$TEXT_RED = 255\n$TEXT_SIZE = 40\n"
                        "PRINT \"Shoot at 1 2 3\"\n$DECAL_X = 400\n$DECAL_Y = 200\nOPEN_DECAL \"disc.png\"";
    Player.Preview();
    QVERIFY(QTest::qWaitForWindowExposed(Player.TextLabel));
    QVERIFY(QTest::qWaitForWindowExposed(Player.DecalLabel));

    const QRect TextArea = Player.TextLabel->geometry();
    const QRect DecalArea = Player.DecalLabel->geometry();
    QCOMPARE(DecalArea, QRect(Display->mapToGlobal(QPoint(400, 200)), QSize(60, 60)));

    auto Count = [](const QImage& Image, const QRect& Area, const QColor& Colour)
    {
        int n = 0;
        for (int y = Area.top(); y <= Area.bottom(); ++y)
            for (int x = Area.left(); x <= Area.right(); ++x)
                n += Image.pixelColor(x, y) == Colour;
        return n;
    };
    const QColor Picture(0, 200, 0);
    QImage Screen;
    // Glyphs in the text's colour, the picture between them, nothing black.
    QTRY_VERIFY_WITH_TIMEOUT((Screen = GrabScreen(), Count(Screen, TextArea, Qt::red) > 0), 10000);
    QVERIFY(Count(Screen, TextArea, Picture) > TextArea.width() * TextArea.height() / 3);
    QCOMPARE(Count(Screen, TextArea, Qt::black), 0);

    QTRY_VERIFY_WITH_TIMEOUT((Screen = GrabScreen(), Count(Screen, DecalArea, Qt::blue) > 0), 10000);
    QCOMPARE(Screen.pixelColor(DecalArea.topLeft() + QPoint(2, 2)), Picture);
    QCOMPARE(Screen.pixelColor(DecalArea.center()), QColor(Qt::blue));
    QCOMPARE(Count(Screen, DecalArea, Qt::black), 0);

    // A new, shorter text gets a mask of its own glyphs, not pieces of the
    // previous text's: no black where the old glyphs stood, and its colour.
    Player.ScriptText = "OPEN \"green.png\"\n$TEXT_X = 20\n$TEXT_Y = 20\n$TEXT_BLUE = 255\n"
                        "$TEXT_SIZE = 40\nPRINT \"Hit 9\"";
    Player.Preview();
    const QRect NewTextArea = Player.TextLabel->geometry();
    QVERIFY(NewTextArea.width() < TextArea.width());
    QTRY_VERIFY_WITH_TIMEOUT((Screen = GrabScreen(), Count(Screen, NewTextArea, Qt::blue) > 0), 10000);
    QCOMPARE(Count(Screen, NewTextArea, Qt::black), 0);
    QCOMPARE(Count(Screen, TextArea, Qt::red), 0);
}

void tst_SlideshowOverlays::digitRowKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("held");
    // Shifted, the digit row types "!" and ")": the keys still count.
    QTest::newRow("shift+1") << "shift+1"
                             << "$KEY_1" << 1000;
    QTest::newRow("shift+0") << "shift+0"
                             << "$KEY_0" << 1000;
    QTest::newRow("keypad 7") << "KP_7"
                              << "$KEY_7" << 0;
}

void tst_SlideshowOverlays::digitRowKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(int, held);

    QWidget Host;
    Host.setGeometry(100, 100, 320, 180);
    auto* Display = new ImageLabel(&Host);
    Display->setGeometry(0, 0, 320, 180);
    KeyRecorder Keys;
    Host.installEventFilter(&Keys);
    Host.show();
    Host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Host));

    SlideshowPlayer Player;
    Player.SetDisplay(Display, nullptr);
    Player.ScriptText = "WAIT 1\nWAIT 1\nWAIT 1";
    Player.SingleStep();

    // The keys go through the X server, as a keyboard's would.
    // A key left down would disturb every later test on this X server.
    const auto ReleaseKeys = qScopeGuard([&]() { QProcess::execute("xdotool", {"keyup", keys}); });
    QCOMPARE(QProcess::execute("xdotool", {"keydown", keys}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Keys.Presses > 0, 10000);
    Player.SingleStep();
    const int Value = Variables::Value(name);
    QCOMPARE(QProcess::execute("xdotool", {"keyup", keys}), 0);
    QCOMPARE(Value, held);

    QTRY_VERIFY_WITH_TIMEOUT(Keys.Releases > 0, 10000);
    Player.SingleStep();
    QCOMPARE(Variables::Value(name), 0);
}

QTEST_MAIN(tst_SlideshowOverlays)
#include "tst_SlideshowOverlays.moc"
