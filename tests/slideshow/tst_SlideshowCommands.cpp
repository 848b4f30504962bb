/*
 * Checks SlideshowPlayer with script commands given straight to on_CommandParsed, and with shots
 * given straight to HandleShot at screen positions. SetFolder loads each picture and sound file at
 * the top level of a folder into the Images and Sounds maps, and SetDisplay, called before it,
 * supplies the display and score views. Results go into the shared Variables store in thousandths,
 * for example $IMG_WIDTH = 960000 for 960 pixels. The decal and text overlays are separate windows
 * placed at $DECAL_ and $TEXT_ positions relative to the display. A variable change is announced
 * through on_VariableChanged, and UpdateDecal or UpdateOverlays then applies it. Each test gets a
 * fresh host window, display, score view and player, while the media files are written once into a
 * temporary folder.
 */
#include "Fixtures.h"
#include "ImageLabel.h"
#include "SlideshowPlayer.h"
#include "SoundPlayer.h"
#include "Variables.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>

// Commands, overlays and shots of the slideshow player, driven directly
// through on_CommandParsed and HandleShot.
class tst_SlideshowCommands : public QObject
{
    Q_OBJECT

private:
    // The folder and its media live for the whole test run. init() loads it again for every test.
    QTemporaryDir Dir;
    QString Folder;
    // Host owns Display and ScoreView as child widgets, so the raw pointers stay valid until Host
    // is reset in cleanup().
    std::unique_ptr<QWidget> Host;
    ImageLabel* Display = nullptr;
    ImageLabel* ScoreView = nullptr;
    std::unique_ptr<SlideshowPlayer> Player;

    // Returns the raw stored value, so whole numbers come back multiplied by 1000.
    static int Var(const QString& Name) { return Variables::Value(Name); }
    // Shots and overlay geometry use screen coordinates, so points relative to the display are
    // converted here.
    QPoint Global(int x, int y) const { return Display->mapToGlobal(QPoint(x, y)); }
    void Command(const QString& Cmd, const QString& Arg) { Player->on_CommandParsed(Cmd, Arg); }
    // Error messages quote this joined path, so the expected texts are built the same way.
    QString PathOf(const QString& Name) const { return Folder + QDir::separator() + Name; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderLoading();
    void folderReplaced();
    void open_data();
    void open();
    void openScoreMissing();
    void shotScoring_data();
    void shotScoring();
    void shotOutsideChangesNothing();
    void shotCount_data();
    void shotCount();
    void shotTimeIsRunTime();
    void decalAtOwnSize();
    void decalResized_data();
    void decalResized();
    void decalEmptyArgument();
    void overlaysFollowTheDisplay();
    void textColour_data();
    void textColour();
    void textLayout();
    void textMoveOnlyMoves();
    void textSize_data();
    void textSize();
    void textPlainAndHidden();
    void unknownCommandIgnored();
    void overlaysWithParent();
    void viewEventFilter();
};

namespace
{
// Records which objects saw a mouse press, as a host's shot filter does.
class PressRecorder : public QObject
{
public:
    QList<QObject*> Pressed;

protected:
    // Returns false, so the press still reaches the widget. The recorder only notes which object
    // was pressed, in order.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            Pressed << Watched;
        return false;
    }
};
} // namespace

void tst_SlideshowCommands::initTestCase()
{
    QVERIFY(Dir.isValid());
    Folder = Dir.path();
    using namespace Fixtures;
    // The files cover each loading case: mixed-case extensions, a hidden file, a text file, a
    // directory named like a picture, a picture in a subfolder, and undecodable picture and sound
    // files.
    QVERIFY(SavePicture(PositionPicture(1920, 1080, 1), PathOf("big.png")));
    QVERIFY(SavePicture(PositionPicture(192, 108, 7), PathOf("score.png")));
    QVERIFY(SavePicture(PositionPicture(400, 400, 3), PathOf("Target.png")));
    QVERIFY(SavePicture(SplitPicture(40, 20, Qt::red, Qt::blue), PathOf("decal.png")));
    QVERIFY(SavePicture(PositionPicture(8, 8, 5), PathOf("UPPER.JPG")));
    QVERIFY(SavePicture(PositionPicture(8, 8, 5), PathOf(".hidden.png")));
    QVERIFY(WriteFile(PathOf("broken.png"), "this is not a picture"));
    QVERIFY(WriteFile(PathOf("notes.txt"), "not media"));
    QVERIFY(QDir(Folder).mkpath("dir.png"));
    QVERIFY(QDir(Folder).mkpath("sub"));
    QVERIFY(SavePicture(PositionPicture(8, 8, 5), PathOf("sub/inner.png")));
    QVERIFY(WriteWav(PathOf("shot.wav"), 200));
    QVERIFY(WriteFile(PathOf("broken.WAV"), "not a wav"));
}

void tst_SlideshowCommands::init()
{
    // The store is shared and outlives each player, so it is cleared first. Otherwise, values such
    // as $SHOT_COUNT would leak into the next test.
    Variables::Clear();
    Host = std::make_unique<QWidget>();
    Host->setGeometry(40, 30, 1000, 600);
    Display = new ImageLabel(Host.get());
    Display->setAlignment(Qt::AlignCenter);
    // The 960 x 540 display is 16:9 and is offset inside the host, so screen and display positions
    // differ.
    Display->setGeometry(20, 10, 960, 540);
    ScoreView = new ImageLabel(Host.get());
    ScoreView->setAlignment(Qt::AlignCenter);
    ScoreView->setGeometry(0, 560, 40, 30);
    Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(Host.get()));

    // SetDisplay comes before SetFolder. The folderLoading test then expects the default picture
    // on the display right away.
    Player = std::make_unique<SlideshowPlayer>();
    Player->SetDisplay(Display, ScoreView);
    Player->SetFolder(Folder);
}

void tst_SlideshowCommands::cleanup()
{
    // The player is destroyed while the display widgets it was given still exist.
    Player.reset();
    Host.reset();
}

void tst_SlideshowCommands::folderLoading()
{
    // Only files at the top level with picture extensions are listed, with the extension matched
    // in any letter case. The hidden file, the text file, the directory and the subfolder are left
    // out, while broken.png stays, as a null image.
    QStringList Pictures = Player->Images.keys();
    Pictures.sort();
    QCOMPARE(Pictures,
             QStringList({"Target.png", "UPPER.JPG", "big.png", "broken.png", "decal.png", "score.png"}));
    QStringList Sounds = Player->Sounds.keys();
    Sounds.sort();
    QCOMPARE(Sounds, QStringList({"broken.WAV", "shot.wav"}));

    QCOMPARE(Player->Images.value("big.png").size(), QSize(1920, 1080));
    QCOMPARE(Player->Images.value("UPPER.JPG").size(), QSize(8, 8));
    QVERIFY(Player->Images.value("broken.png").isNull());
    QVERIFY(!Player->DefaultImage.isNull());
    // After loading, the display shows the default picture itself, checked by cache key, with a
    // cross cursor. EmptyDecal is a fully transparent 10 x 10 pixmap.
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->DefaultImage.cacheKey());
    QCOMPARE(Display->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(Player->EmptyDecal.size(), QSize(10, 10));
    QCOMPARE(Player->EmptyDecal.toImage().pixelColor(5, 5).alpha(), 0);
}

void tst_SlideshowCommands::folderReplaced()
{
    QTemporaryDir Other;
    QVERIFY(Other.isValid());
    QVERIFY(Fixtures::SavePicture(Fixtures::PositionPicture(4, 4, 0), Other.filePath("only.bmp")));
    // Kept in a QPointer, so the check can see when the old sound player is deleted.
    QPointer<SoundPlayer> Old = Player->Sounds.value("shot.wav");
    QVERIFY(Old);

    Player->SetFolder(Other.path());
    QCOMPARE(Player->Images.keys(), QStringList({"only.bmp"}));
    QVERIFY(Player->Sounds.isEmpty());
    // The old sound players may be removed later, so the check polls for up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(Old.isNull(), 5000);

    // A folder that does not exist leaves nothing loaded and no crash.
    Player->SetFolder(Other.filePath("missing"));
    QVERIFY(Player->Images.isEmpty());
    QVERIFY(Player->Sounds.isEmpty());
}

void tst_SlideshowCommands::open_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("showsDefault");
    QTest::addColumn<QRect>("imageRect");

    QTest::newRow("empty argument") << "" << false << true << QRect();
    QTest::newRow("exact fit") << "big.png" << false << false << QRect(0, 0, 960, 540);
    // 400 x 400 into 960 x 540 gives 540 x 540 at x = (960 - 540) / 2 = 210.
    QTest::newRow("margins") << "Target.png" << false << false << QRect(210, 0, 540, 540);
    // Names must match the loaded keys exactly. A wrong letter case, a path or a parent folder is
    // reported as not found, and the default picture is shown.
    QTest::newRow("wrong letter case") << "target.png" << true << true << QRect();
    QTest::newRow("path separators") << "sub/inner.png" << true << true << QRect();
    QTest::newRow("parent folder") << "../big.png" << true << true << QRect();
    // An undecodable picture is shown without an error. Its empty image leaves an empty rectangle
    // at the display centre, (480, 270).
    QTest::newRow("not a picture") << "broken.png" << false << false << QRect(480, 270, 0, 0);
}

void tst_SlideshowCommands::open()
{
    QFETCH(QString, argument);
    QFETCH(bool, reported);
    QFETCH(bool, showsDefault);
    QFETCH(QRect, imageRect);

    // Each row starts from big.png, so a failed OPEN visibly replaces it with the default picture.
    Command("OPEN", "big.png");
    QSignalSpy Errors(Player.get(), &SlideshowPlayer::ErrorOccured);
    Command("OPEN", argument);

    if (reported)
    {
        QCOMPARE(Errors.count(), 1);
        QCOMPARE(Errors.at(0).at(0).toString(), "OPEN - File Not Found:\"" + PathOf(argument) + "\"");
    }
    else
    {
        QCOMPARE(Errors.count(), 0);
    }

    if (showsDefault)
    {
        QCOMPARE(Display->SourcePixmap.cacheKey(), Player->DefaultImage.cacheKey());
        // The default picture is 16:9, like the display.
        imageRect = Display->imageRect();
        QCOMPARE(imageRect.size(), QSize(960, 540));
    }
    else
    {
        QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value(argument).cacheKey());
    }
    // The $IMG_ variables hold imageRect in thousandths, so every expected value is multiplied by
    // 1000.
    QCOMPARE(Var("$IMG_WIDTH"), imageRect.width() * 1000);
    QCOMPARE(Var("$IMG_HEIGHT"), imageRect.height() * 1000);
    QCOMPARE(Var("$IMG_X"), imageRect.left() * 1000);
    QCOMPARE(Var("$IMG_Y"), imageRect.top() * 1000);
}

void tst_SlideshowCommands::openScoreMissing()
{
    Command("OPEN_SCORE", "score.png");
    QCOMPARE(Player->ScoreImage.size(), QSize(192, 108));
    QCOMPARE(ScoreView->SourcePixmap.size(), QSize(192, 108));

    QSignalSpy Errors(Player.get(), &SlideshowPlayer::ErrorOccured);
    // A missing score image is reported and replaced by a black 400 x 300 RGB888 image, which the
    // score view also shows.
    Command("OPEN_SCORE", "missing.png");
    QCOMPARE(Errors.count(), 1);
    QCOMPARE(Errors.at(0).at(0).toString(), "OPEN_SCORE - File Not Found:\"" + PathOf("missing.png") + "\"");
    QCOMPARE(Player->ScoreImage.size(), QSize(400, 300));
    QCOMPARE(Player->ScoreImage.format(), QImage::Format_RGB888);
    QCOMPARE(Player->ScoreImage.pixelColor(399, 299), QColor(Qt::black));
    QCOMPARE(ScoreView->SourcePixmap.size(), QSize(400, 300));

    // Every later shot scores black.
    Command("OPEN", "big.png");
    // The display centre hits big.png at (960, 540), whose blue tag 1 gives $HIT_BLUE = 1000,
    // while the black score image makes every score channel 0.
    Player->HandleShot(Global(480, 270));
    QCOMPARE(Var("$HIT_SCORE_RED"), 0);
    QCOMPARE(Var("$HIT_SCORE_GREEN"), 0);
    QCOMPARE(Var("$HIT_SCORE_BLUE"), 0);
    QCOMPARE(Var("$HIT_BLUE"), 1000);

    // An empty name reports nothing.
    Command("OPEN_SCORE", "");
    QCOMPARE(Errors.count(), 1);
}

void tst_SlideshowCommands::shotScoring_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QPoint>("shot");
    QTest::addColumn<QColor>("hit");
    QTest::addColumn<QColor>("scored");

    // 1920 x 1080 shown at 960 x 540; the 192 x 108 score image sampled
    // at the same fraction: display (480, 270) -> picture (960, 540) -> (96, 54).
    QTest::newRow("centre") << "big.png"
                            << "score.png" << QPoint(480, 270) << QColor(960 % 256, 540 % 256, 1)
                            << QColor(96, 54, 7);
    QTest::newRow("top-left") << "big.png"
                              << "score.png" << QPoint(0, 0) << QColor(0, 0, 1) << QColor(0, 0, 7);
    // 959 maps to 1918 and 539 maps to 1078. The score image is sampled at 1918 * 192 / 1920 =
    // 191.8 and 1078 * 108 / 1080 = 107.8, which are truncated to 191 and 107.
    QTest::newRow("bottom-right") << "big.png"
                                  << "score.png" << QPoint(959, 539) << QColor(1918 % 256, 1078 % 256, 1)
                                  << QColor(191, 107, 7);
    // A full-size score map of the same picture scores the hit pixel itself.
    QTest::newRow("full-size score") << "big.png"
                                     << "big.png" << QPoint(100, 50) << QColor(200, 100, 1)
                                     << QColor(200, 100, 1);
    // Target.png (400 x 400) is shown 540 x 540 with 210 pixels each side.
    QTest::newRow("margin") << "Target.png"
                            << "score.png" << QPoint(100, 100) << QColor(0, 0, 0) << QColor(0, 0, 0);
    QTest::newRow("picture beside margin")
        << "Target.png"
        << "score.png" << QPoint(210, 0) << QColor(0, 0, 3) << QColor(0, 0, 7);
    QTest::newRow("undecodable picture")
        << "broken.png"
        << "score.png" << QPoint(480, 270) << QColor(0, 0, 0) << QColor(0, 0, 0);
    // The hit colour comes from the picture, while the undecodable score image leaves the score
    // channels at 0.
    QTest::newRow("undecodable score")
        << "big.png"
        << "broken.png" << QPoint(480, 270) << QColor(960 % 256, 540 % 256, 1) << QColor(0, 0, 0);
}

void tst_SlideshowCommands::shotScoring()
{
    QFETCH(QString, picture);
    QFETCH(QString, score);
    QFETCH(QPoint, shot);
    QFETCH(QColor, hit);
    QFETCH(QColor, scored);

    Command("OPEN", picture);
    Command("OPEN_SCORE", score);
    // HandleShot writes its variables without emitting VariablesChanged, which the count of 0
    // below confirms.
    QSignalSpy Changed(Player.get(), &SlideshowPlayer::VariablesChanged);
    QVERIFY(!Variables::Contains("$SHOT_COUNT"));

    Player->HandleShot(Global(shot.x(), shot.y()));

    QCOMPARE(Var("$SHOT_COUNT"), 1000);
    QCOMPARE(Var("$HIT_X"), shot.x() * 1000);
    QCOMPARE(Var("$HIT_Y"), shot.y() * 1000);
    QCOMPARE(QColor(Var("$HIT_RED") / 1000, Var("$HIT_GREEN") / 1000, Var("$HIT_BLUE") / 1000), hit);
    QCOMPARE(
        QColor(Var("$HIT_SCORE_RED") / 1000, Var("$HIT_SCORE_GREEN") / 1000, Var("$HIT_SCORE_BLUE") / 1000),
        scored);
    QCOMPARE(Changed.count(), 0);
}

void tst_SlideshowCommands::shotOutsideChangesNothing()
{
    Command("OPEN", "big.png");
    Player->HandleShot(Global(-1, 10));
    // The display spans 0 to 959 by 0 to 539, so these points lie just outside it and must leave
    // every variable unset.
    Player->HandleShot(Global(960, 10));
    Player->HandleShot(Global(10, 540));
    QVERIFY(!Variables::Contains("$SHOT_COUNT"));
    QVERIFY(!Variables::Contains("$HIT_X"));

    // Shots before any picture was opened still count, on the default picture.
    Player->HandleShot(Global(1, 1));
    QCOMPARE(Var("$SHOT_COUNT"), 1000);
}

void tst_SlideshowCommands::shotCount_data()
{
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("first shot") << false << 0 << 1000;
    QTest::newRow("assigned by the script") << true << 10000 << 11000;
    // The count drops the fraction before adding one: 2500 becomes 2, then 3, stored as 3000.
    // Likewise -2500 becomes -2, then -1, stored as -1000.
    QTest::newRow("fraction dropped") << true << 2500 << 3000;
    QTest::newRow("negative") << true << -2500 << -1000;
    // The count wraps like the script's own arithmetic, never overflows.
    QTest::newRow("largest value wraps")
        << true << std::numeric_limits<int>::max() << int(2147484000LL - 4294967296LL);
}

void tst_SlideshowCommands::shotCount()
{
    QFETCH(bool, assigned);
    QFETCH(int, before);
    QFETCH(int, after);

    if (assigned)
        Variables::Set("$SHOT_COUNT", before);
    Player->HandleShot(Global(5, 5));
    QCOMPARE(Var("$SHOT_COUNT"), after);
}

void tst_SlideshowCommands::shotTimeIsRunTime()
{
    // $HIT_TIME copies $RUNTIME unchanged, fractions included, such as 1283.
    for (int RunTime : {0, 1283, 1500, 987654})
    {
        Variables::Set("$RUNTIME", RunTime);
        Player->HandleShot(Global(5, 5));
        QCOMPARE(Var("$HIT_TIME"), RunTime);
    }
}

void tst_SlideshowCommands::decalAtOwnSize()
{
    Variables::Set("$DECAL_X", 100000);
    Variables::Set("$DECAL_Y", 50000);
    // OPEN_DECAL stores the picture size, 40 x 20, in thousandths and marks the decal dirty. The
    // label stays hidden until UpdateDecal runs.
    Command("OPEN_DECAL", "decal.png");
    QCOMPARE(Var("$DECAL_WIDTH"), 40000);
    QCOMPARE(Var("$DECAL_HEIGHT"), 20000);
    QVERIFY(Player->DecalDirty);
    QVERIFY(Player->DecalLabel->isHidden());

    Player->UpdateDecal();
    QVERIFY(!Player->DecalDirty);
    QVERIFY(Player->DecalLabel->isVisible());
    // The decal window sits at ($DECAL_X, $DECAL_Y) relative to the display, at the decal's own
    // size, and lets mouse clicks pass through.
    QCOMPARE(Player->DecalLabel->geometry(), QRect(Global(100, 50), QSize(40, 20)));
    QCOMPARE(Player->DecalLabel->pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
    QVERIFY(Player->DecalLabel->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(Player->DecalLabel->windowFlags() & Qt::FramelessWindowHint);

    // Within a run, moving the decal needs a $DECAL_ assignment to mark it
    // for update.
    Variables::Set("$DECAL_X", 0);
    Player->UpdateDecal();
    // No change was announced, so UpdateDecal keeps the old position.
    QCOMPARE(Player->DecalLabel->geometry().topLeft(), Global(100, 50));
    Player->on_VariableChanged("$DECAL_X");
    Player->UpdateDecal();
    QCOMPARE(Player->DecalLabel->geometry().topLeft(), Global(0, 50));
}

void tst_SlideshowCommands::overlaysFollowTheDisplay()
{
    Variables::Set("$DECAL_X", 100000);
    Variables::Set("$DECAL_Y", 50000);
    Variables::Set("$TEXT_X", 30000);
    Variables::Set("$TEXT_Y", 40000);
    Command("OPEN_DECAL", "decal.png");
    Command("PRINT", "Follow");
    // UpdateOverlays places both overlays again from the display's current screen position.
    Player->UpdateOverlays();
    QCOMPARE(Player->DecalLabel->geometry(), QRect(Global(100, 50), QSize(40, 20)));
    const QSize TextSize = Player->TextLabel->size();
    QCOMPARE(Player->TextLabel->geometry(), QRect(Global(30, 40), TextSize));

    // The host's window moves (here: its display within it) and tells the
    // player; both overlays follow, though the script changed nothing.
    Display->move(Display->pos() + QPoint(25, 15));
    // After the display moves, the same update moves both overlays with it, even though no
    // variable changed.
    Player->UpdateOverlays();
    QCOMPARE(Player->DecalLabel->geometry(), QRect(Global(100, 50), QSize(40, 20)));
    QCOMPARE(Player->TextLabel->geometry(), QRect(Global(30, 40), TextSize));
    QVERIFY(Player->DecalLabel->isVisible());
}

void tst_SlideshowCommands::decalResized_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QColor>("leftColour");

    // 40 x 20 is stretched to 200 x 40. Column 1 stays red, because there is no left-right flip.
    QTest::newRow("enlarged") << 200 << 40 << QColor(Qt::red);
    QTest::newRow("mirrored left-right") << -200 << 20 << QColor(Qt::blue);
    QTest::newRow("mirrored top-bottom") << 40 << -20 << QColor(Qt::red);
    // Sizes beyond any screen give the largest overlay window instead.
    QTest::newRow("wider than any window") << 100000 << 20 << QColor(Qt::red);
    QTest::newRow("taller than any window, mirrored") << 40 << -100000 << QColor(Qt::red);
}

void tst_SlideshowCommands::decalResized()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QColor, leftColour);

    Command("OPEN_DECAL", "decal.png");
    Player->UpdateDecal();
    Variables::Set("$DECAL_WIDTH", width * 1000);
    Variables::Set("$DECAL_HEIGHT", height * 1000);
    // Only the width change is announced, yet the update also applies the new height.
    Player->on_VariableChanged("$DECAL_WIDTH");
    Player->UpdateDecal();
    const int Largest = 8192;
    // The expected geometry clamps each side to ±8192, so 100000 becomes 8192 and -100000 becomes
    // -8192, with the mirroring kept.
    width = qBound(-Largest, width, Largest);
    height = qBound(-Largest, height, Largest);

    QCOMPARE(Player->DecalLabel->geometry(), QRect(Global(0, 0), QSize(qAbs(width), qAbs(height))));
    const QImage Shown = Player->DecalLabel->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(Shown.size(), QSize(qAbs(width), qAbs(height)));
    QCOMPARE(Shown.pixelColor(1, Shown.height() / 2), leftColour);
    const QRect Rect = Player->DecalLabel->imageRect();
    // imageRect keeps the sign, so a mirrored side is reported as negative.
    QCOMPARE(Rect.width(), width);
    QCOMPARE(Rect.height(), height);

    // Shown at its requested size already: not scaled again.
    const qint64 Key = Player->DecalLabel->pixmap(Qt::ReturnByValue).cacheKey();
    // The size did not change, so a second update must keep the same pixmap, checked by cache key.
    Player->on_VariableChanged("$DECAL_HEIGHT");
    Player->UpdateDecal();
    QCOMPARE(Player->DecalLabel->pixmap(Qt::ReturnByValue).cacheKey(), Key);
}

void tst_SlideshowCommands::decalEmptyArgument()
{
    Command("OPEN_DECAL", "decal.png");
    Player->UpdateDecal();
    QVERIFY(Player->DecalLabel->isVisible());

    QSignalSpy Errors(Player.get(), &SlideshowPlayer::ErrorOccured);
    // An empty name hides the decal and sets its size variables to 0, and a later update keeps it
    // hidden.
    Command("OPEN_DECAL", "");
    QVERIFY(Player->DecalLabel->isHidden());
    QCOMPARE(Var("$DECAL_WIDTH"), 0);
    QCOMPARE(Var("$DECAL_HEIGHT"), 0);
    Player->UpdateDecal();
    QVERIFY(Player->DecalLabel->isHidden());

    // Missing decals are not reported and leave an empty decal.
    Command("OPEN_DECAL", "missing.png");
    // The name is kept, but nothing is loaded and no error is reported, so the size reads 0 and
    // the decal stays hidden.
    QCOMPARE(Player->DecalName, QString("missing.png"));
    QCOMPARE(Var("$DECAL_WIDTH"), 0);
    QCOMPARE(Errors.count(), 0);
    Player->UpdateDecal();
    QVERIFY(Player->DecalLabel->isHidden());

    Command("OPEN_DECAL", "decal.png");
    Player->UpdateDecal();
    QVERIFY(Player->DecalLabel->isVisible());
    QCOMPARE(Player->DecalLabel->geometry().size(), QSize(40, 20));
}

void tst_SlideshowCommands::textColour_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("colour");

    QTest::newRow("red") << 255 << 0 << 0 << "#ff0000";
    QTest::newRow("mixed") << 0 << 128 << 255 << "#0080ff";
    QTest::newRow("default black") << 0 << 0 << 0 << "#000000";
    // If any channel falls outside 0 to 255, the whole colour becomes black rather than each
    // channel being clamped.
    QTest::newRow("too large") << 300 << 255 << 255 << "#000000";
    QTest::newRow("negative") << 255 << -1 << 255 << "#000000";
    QTest::newRow("blue too large") << 10 << 20 << 256 << "#000000";
}

void tst_SlideshowCommands::textColour()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, colour);

    Variables::Set("$TEXT_RED", red * 1000);
    Variables::Set("$TEXT_GREEN", green * 1000);
    Variables::Set("$TEXT_BLUE", blue * 1000);
    Command("PRINT", "Hello");
    // The colour is applied through the label's style sheet, written as a #rrggbb string.
    QCOMPARE(Player->TextLabel->styleSheet(), QString("QLabel{color : %1;}").arg(colour));
}

void tst_SlideshowCommands::textLayout()
{
    QLabel* Text = Player->TextLabel;
    // A label that has the text's size already still gets the text's face.
    Text->setFont(QFont("Courier", 20));
    Variables::Set("$TEXT_X", 30000);
    Variables::Set("$TEXT_Y", 40000);
    Command("PRINT", "Short");
    QVERIFY(Text->isVisible());
    QCOMPARE(Text->font().family(), QString("Arial"));
    QCOMPARE(Text->font().pointSize(), 20);
    QVERIFY(Text->font().bold());

    const QFontMetrics Metrics(Text->font());
    // The player's measure is the text's bounding box in a 2000 x 2000 area with word wrap. The
    // label size and $TEXT_WIDTH/$TEXT_HEIGHT (in thousandths) match it.
    auto Measure = [&](const QString& s)
    { return Metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, s); };
    QCOMPARE(Text->geometry(), QRect(Global(30, 40), Measure("Short").size()));
    QCOMPARE(Var("$TEXT_WIDTH"), Measure("Short").width() * 1000);
    QCOMPARE(Var("$TEXT_HEIGHT"), Measure("Short").height() * 1000);

    // A longer text at the same place enlarges the window.
    Command("PRINT", "A much longer text\nover two lines");
    const QSize Long = Measure("A much longer text\nover two lines").size();
    QCOMPARE(Text->geometry(), QRect(Global(30, 40), Long));
    QCOMPARE(Var("$TEXT_WIDTH"), Long.width() * 1000);
    QCOMPARE(Var("$TEXT_HEIGHT"), Long.height() * 1000);
    QVERIFY(Long.width() > Measure("Short").width());

    // The same text again changes nothing, not even a reset width.
    Variables::Set("$TEXT_WIDTH", 0);
    // The same text again is not laid out, so the $TEXT_WIDTH the script set to 0 is kept.
    Command("PRINT", "A much longer text\nover two lines");
    QCOMPARE(Var("$TEXT_WIDTH"), 0);
    QVERIFY(Text->isVisible());

    // A moved position is followed at the next overlay update; a move lays
    // nothing out, so the width the script set stays.
    Variables::Set("$TEXT_X", 0);
    Player->UpdateOverlays();
    QCOMPARE(Text->geometry(), QRect(Global(0, 40), Long));
    QCOMPARE(Var("$TEXT_WIDTH"), 0);
}

void tst_SlideshowCommands::textMoveOnlyMoves()
{
    QLabel* Text = Player->TextLabel;
    // 200000 means 200 points. The text's outline gives the window a mask, which must not be
    // empty.
    Variables::Set("$TEXT_SIZE", 200000);
    Command("PRINT", "Moving");
    // TextLayouts counts the layouts, so the test can show that moves and colour changes add none.
    const int Layouts = Player->TextLayouts;
    QVERIFY(Layouts > 0);
    const QSize Size = Text->size();
    const QRegion Mask = Text->mask();
    QVERIFY(!Mask.isEmpty());

    // Moves keep the window's size and mask, and lay nothing out.
    for (const QPoint& To : {QPoint(10, 5), QPoint(300, 120), QPoint(-40, 0)})
    {
        Variables::Set("$TEXT_X", To.x() * 1000);
        Variables::Set("$TEXT_Y", To.y() * 1000);
        Player->UpdateOverlays();
        QCOMPARE(Text->geometry(), QRect(Global(To.x(), To.y()), Size));
        QCOMPARE(Text->mask(), Mask);
    }
    // Nor does a new colour.
    Variables::Set("$TEXT_RED", 200000);
    Player->UpdateOverlays();
    QCOMPARE(Player->TextLayouts, Layouts);

    // A new text and a new size are laid out again, where the text stands.
    Command("PRINT", "Moved");
    QCOMPARE(Player->TextLayouts, Layouts + 1);
    QCOMPARE(Text->geometry().topLeft(), Global(-40, 0));
    Variables::Set("$TEXT_SIZE", 30000);
    // A new size is taken up by UpdateOverlays and laid out again, so the window shrinks.
    Player->UpdateOverlays();
    QCOMPARE(Player->TextLayouts, Layouts + 2);
    QVERIFY(Text->width() < Size.width());
}

void tst_SlideshowCommands::textSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("text");

    QTest::newRow("larger") << 40000 << 40 << "Size";
    // 12900 is 12.9 points, truncated to 12.
    QTest::newRow("fraction dropped") << 12900 << 12 << "Size";
    // Qt refuses sizes below one point: the smallest font instead.
    QTest::newRow("zero") << 0 << 1 << "Size";
    QTest::newRow("negative") << -5000 << 1 << "Size";
    // Beyond any screen: the largest font, and a window no larger than
    // the window system can take, while the script learns the full size.
    QTest::newRow("huge") << 50000000 << 1000 << "one two three four five six seven eight nine ten";
}

void tst_SlideshowCommands::textSize()
{
    QFETCH(int, size);
    QFETCH(int, pointSize);
    QFETCH(QString, text);

    Command("PRINT", text);
    // Before $TEXT_SIZE is set, the text uses 20 points.
    QCOMPARE(Player->TextLabel->font().pointSize(), 20);
    Variables::Set("$TEXT_SIZE", size);
    Player->on_VariableChanged("$TEXT_SIZE");

    QLabel* Label = Player->TextLabel;
    QCOMPARE(Label->font().pointSize(), pointSize);
    const QSize Measured =
        QFontMetrics(Label->font()).boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, text).size();
    QCOMPARE(Var("$TEXT_WIDTH"), Measured.width() * 1000);
    QCOMPARE(Var("$TEXT_HEIGHT"), Measured.height() * 1000);
    // The label is capped at 8192 on each side, while $TEXT_WIDTH and $TEXT_HEIGHT report the full
    // measured size.
    QCOMPARE(Label->size(), Measured.boundedTo(QSize(8192, 8192)));
}

void tst_SlideshowCommands::textPlainAndHidden()
{
    Command("PRINT", "<b>bold?</b>");
    // The text is plain, so markup shows literally. An empty PRINT hides the label.
    QCOMPARE(Player->TextLabel->textFormat(), Qt::PlainText);
    QVERIFY(Player->TextLabel->isVisible());
    Command("PRINT", "");
    QVERIFY(Player->TextLabel->isHidden());
}

void tst_SlideshowCommands::unknownCommandIgnored()
{
    Command("OPEN", "big.png");
    QSignalSpy Errors(Player.get(), &SlideshowPlayer::ErrorOccured);
    // Command names are case-sensitive. "open" and the unhandled PLAY are ignored without an
    // error, and the display keeps big.png.
    Command("open", "Target.png");
    Command("PLAY", "shot.wav");
    QCOMPARE(Errors.count(), 0);
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value("big.png").cacheKey());
}

void tst_SlideshowCommands::overlaysWithParent()
{
    // With a parent, the overlays become children of the host, yet they stay separate windows with
    // translucent backgrounds.
    auto Owned = std::make_unique<SlideshowPlayer>(Host.get());
    QCOMPARE(Owned->TextLabel->parentWidget(), Host.get());
    QCOMPARE(Owned->DecalLabel->parentWidget(), Host.get());
    QVERIFY(Owned->TextLabel->isWindow());
    QVERIFY(Owned->DecalLabel->isWindow());
    QVERIFY(Owned->TextLabel->testAttribute(Qt::WA_TranslucentBackground));

    // The host window may go first: the player must not touch its overlays then.
    SlideshowPlayer* Orphan = new SlideshowPlayer(Host.get());
    QPointer<QLabel> Text = Orphan->TextLabel.data();
    Owned.reset();
    Host.reset();
    QVERIFY(Text.isNull());
}

void tst_SlideshowCommands::viewEventFilter()
{
    PressRecorder Recorder;
    // The filter goes on the display and on both overlays. PRINT and UpdateDecal make the overlays
    // visible before they are pressed.
    Player->InstallViewEventFilter(&Recorder);
    Command("PRINT", "Shoot");
    Command("OPEN_DECAL", "decal.png");
    Player->UpdateDecal();

    QTest::mousePress(Display, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mousePress(Player->TextLabel, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mousePress(Player->DecalLabel, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // Each press reaches the filter once, in the order of the presses.
    QCOMPARE(Recorder.Pressed,
             QList<QObject*>({Display, Player->TextLabel.data(), Player->DecalLabel.data()}));
}

QTEST_MAIN(tst_SlideshowCommands)
#include "tst_SlideshowCommands.moc"
