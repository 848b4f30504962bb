/*
 * Drives SlideshowPlayer through whole runs of small scripts on a real widget. Each test checks
 * what a control leaves behind: the current line, the play timer, the text and decal overlays, the
 * picture shown and the variable store, whose values read as thousandths (3 reads as 3000). Every
 * test gets a fresh store, a 960 by 540 host window holding an ImageLabel, and a player pointed at
 * a temporary folder of three pictures written once for the whole case. Most tests load a script,
 * call Play, Pause, Halt, SingleStep or Preview, then wait with timeouts on PlayingEnded or the
 * current line. The last tests send key events to the host and check KeyState's mapping of digit
 * keys per platform.
 */
#include "Fixtures.h"
#include "ImageLabel.h"
#include "KeyState.h"
#include "SlideshowPlayer.h"
#include "Variables.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Runs, pauses, steps and previews of real scripts on the player's timer.
class tst_SlideshowLifecycle : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the pictures written in initTestCase stay for every
    // test; QTemporaryDir removes the folder when it is destroyed.
    QTemporaryDir Dir;
    // Recreated for each test; it owns Display as a child, so resetting it deletes the label too.
    std::unique_ptr<QWidget> Host;
    // Points into Host and is valid only between init and cleanup.
    ImageLabel* Display = nullptr;
    // Fresh for each test, so no run, pause or pending wait carries over.
    std::unique_ptr<SlideshowPlayer> Player;

    // Reads the store as it is, so a script value of 5 comes back as 5000.
    static int Var(const QString& Name) { return Variables::Value(Name); }
    QString Text() const { return Player->TextLabel->text(); }
    // Only sets the source text; errors appear when a control runs it, as failedLoad shows.
    void Load(const QString& Script) { Player->ScriptText = Script; }

private slots:
    // Qt Test calls initTestCase once, calls init and cleanup around every test, and runs each
    // _data slot before its test to supply the rows read with QFETCH.
    void initTestCase();
    void init();
    void cleanup();

    void emptyScriptEnds();
    void runStartResetsVariables();
    void loopsTickPerPass();
    void pauseKeepsRemainingWait();
    void runTimeAssigned_data();
    void runTimeAssigned();
    void playWhileRunningHolds();
    void halt();
    void singleStep();
    void singleStepError();
    void stepPastWaitForgetsIt_data();
    void stepPastWaitForgetsIt();
    void preview();
    void failedLoad();
    void errorWhileRunning();
    void shotWhilePaused();
    void keys_data();
    void keys();
    void keyReleasedAfterModifierChange();
    void keyAutoRepeatIgnored();
    void digitKeysByPlace_data();
    void digitKeysByPlace();
};

// Writes the pictures that the scripts open by name; a failed save stops the whole case.
void tst_SlideshowLifecycle::initTestCase()
{
    QVERIFY(Dir.isValid());
    using namespace Fixtures;
    QVERIFY(SavePicture(PositionPicture(1920, 1080, 1), Dir.filePath("big.png")));
    QVERIFY(SavePicture(PositionPicture(400, 400, 3), Dir.filePath("Target.png")));
    QVERIFY(SavePicture(SplitPicture(40, 20, Qt::red, Qt::blue), Dir.filePath("decal.png")));
}

void tst_SlideshowLifecycle::init()
{
    // Cleared before the player exists, so values from the previous test cannot leak in.
    Variables::Clear();
    Host = std::make_unique<QWidget>();
    Host->setGeometry(0, 0, 960, 540);
    Display = new ImageLabel(Host.get());
    Display->setAlignment(Qt::AlignCenter);
    // The label fills the window, so a run sees 960 by 540 as its screen size, stored as 960000
    // and 540000.
    Display->setGeometry(0, 0, 960, 540);
    Host->show();
    // Waits until the window is mapped, so geometry and mapToGlobal give real values, which the
    // shot test relies on.
    QVERIFY(QTest::qWaitForWindowExposed(Host.get()));

    Player = std::make_unique<SlideshowPlayer>();
    Player->SetDisplay(Display, nullptr);
    // Lets names such as big.png in the scripts resolve inside Dir.
    Player->SetFolder(Dir.path());
}

void tst_SlideshowLifecycle::cleanup()
{
    // The player goes first, so it never outlives the label it was given, which Host owns.
    Player.reset();
    Host.reset();
}

void tst_SlideshowLifecycle::emptyScriptEnds()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load("");
    QVERIFY(Player->Play());
    QVERIFY(Player->PlayTimer.isActive());
    // An empty script still starts successfully on the 10 ms timer; the first tick ends the run
    // and leaves the line at -1.
    QCOMPARE(Player->PlayTimer.interval(), 10);
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 5000);
    QCOMPARE(Player->Lexer.CurrentLine, -1);
    QVERIFY(!Player->PlayTimer.isActive());
}

void tst_SlideshowLifecycle::runStartResetsVariables()
{
    // Stale values, including names the player sets itself, must all be dropped by StartRun.
    Variables::Set("$OLD", 5000);
    Variables::Set("$SHOT_COUNT", 3000);
    Variables::Set("$TEXT_RED", 255000);
    Player->DecalName = "decal.png";
    Load("PRINT \"x\"");

    // StartRun prepares a run without ticking: key variables and $VERSION do not exist yet, and
    // every text variable is zero except the size, 20 (stored as 20000).
    QVERIFY(Player->StartRun());
    QVERIFY(!Variables::Contains("$OLD"));
    QVERIFY(!Variables::Contains("$SHOT_COUNT"));
    QVERIFY(!Variables::Contains("$KEY_A"));
    QVERIFY(!Variables::Contains("$VERSION"));
    QCOMPARE(Var("$RUNTIME"), 0);
    for (const QString& Name : Player->TextVariableNames)
        QCOMPARE(Var(Name), Name == "$TEXT_SIZE" ? 20000 : 0);
    for (const QString& Name : Player->DecalVariableNames)
        QVERIFY(Variables::Contains(Name) && Var(Name) == 0);
    // Taken from the label's 960 by 540, times 1000.
    QCOMPARE(Var("$SCREEN_WIDTH"), 960000);
    QCOMPARE(Var("$SCREEN_HEIGHT"), 540000);
    QCOMPARE(Var("$IMG_WIDTH"), 960000);
    QVERIFY(Player->DecalName.isEmpty());
    QCOMPARE(Player->ScoreImage.size(), QSize(400, 300));
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->DefaultImage.cacheKey());
    QCOMPARE(Player->Lexer.CurrentLine, 0);

    // The catalogue the editor shows.
    QCOMPARE(Player->KeyVariableNames.size(), 49);
    // The checked indices fit 26 letters before $KEY_0 at 26, ten digits before $KEY_F1 at 36, and
    // twelve entries before $KEY_ENTER at 48.
    QCOMPARE(Player->KeyVariableNames.first(), QString("$KEY_A"));
    QCOMPARE(Player->KeyVariableNames.at(26), QString("$KEY_0"));
    QCOMPARE(Player->KeyVariableNames.at(36), QString("$KEY_F1"));
    QCOMPARE(Player->KeyVariableNames.last(), QString("$KEY_ENTER"));
    QCOMPARE(Player->GeneralVariableNames.size(), 8);
    QCOMPARE(Player->HitVariableNames.size(), 10);
}

void tst_SlideshowLifecycle::loopsTickPerPass()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    QSignalSpy Changed(Player.get(), &SlideshowPlayer::VariablesChanged);
    Load("WHILE $I < 3\n$I += 1\nENDWHILE");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 10000);
    QCOMPARE(Var("$I"), 3000);
    // One tick per pass and one that ends the loop, each with an input update.
    QCOMPARE(Changed.count(), 4);
    QCOMPARE(Var("$VERSION"), 1210);
    // Four ticks 10 ms apart span at least 30 ms.
    QVERIFY(Var("$RUNTIME") >= 30);
}

void tst_SlideshowLifecycle::pauseKeepsRemainingWait()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load("WAIT 1\nPRINT \"after\"\n$T = $RUNTIME");
    QElapsedTimer Wall;
    Wall.start();
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Player->Lexer.CurrentLine, 1, 5000);
    QTest::qWait(400);

    Player->Pause();
    QVERIFY(!Player->PlayTimer.isActive());
    // About 600 ms should be left after the 400 ms wait, but the check only asks that part of the
    // second remains.
    const int Remaining = Player->RemainingMs;
    QVERIFY2(Remaining > 0 && Remaining <= 1000, qPrintable(QString::number(Remaining)));

    const int PausedMs = 800;
    QTest::qWait(PausedMs);
    // Nothing runs while paused, so the PRINT after the wait has not happened yet.
    QCOMPARE(Text(), QString());

    QElapsedTimer SinceResume;
    SinceResume.start();
    QVERIFY(Player->Play());
    // Play only restarts the countdown; the PRINT still waits for the rest of it.
    QCOMPARE(Text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 10000);
    QCOMPARE(Text(), QString("after"));
    // The rest of the wait is waited out (give or take the few milliseconds
    // by which the player anticipates a late-waking timer).
    QVERIFY2(SinceResume.elapsed() >= qMax(10, Remaining) - 10,
             qPrintable(QString::number(SinceResume.elapsed())));

    // $RUNTIME counts the whole second of the wait but not the pause.
    const int RunTime = Var("$T");
    // Example: 400 ms before the pause plus about 600 ms after it make the 1000. The wall clock
    // also counts the 800 ms pause, so the upper bound subtracts it and allows 5 ms of slack.
    QVERIFY2(RunTime >= 1000, qPrintable(QString::number(RunTime)));
    QVERIFY2(RunTime <= Wall.elapsed() - PausedMs + 5, qPrintable(QString::number(RunTime)));
}

void tst_SlideshowLifecycle::runTimeAssigned_data()
{
    // Each row gives a script, the value the script assigns to $RUNTIME, and how long it waits
    // before that assignment.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("waitedBefore"); // ms the script waits before the assignment

    // The clock goes on from the assigned value: only the 0.2 s wait after
    // the assignment is added, not the 2 s before it.
    QTest::newRow("restarted") << "WAIT 2\n$RUNTIME = 0\nWAIT 0.2\n$T = $RUNTIME" << 0 << 2000;
    // Past the largest value the clock wraps like the script's arithmetic.
    QTest::newRow("wraps at the largest value")
        << "$RUNTIME = 2147483.6\nWAIT 0.2\n$T = $RUNTIME" << 2147483600 << 0;
}

void tst_SlideshowLifecycle::runTimeAssigned()
{
    QFETCH(QString, script);
    QFETCH(int, assigned);
    QFETCH(int, waitedBefore);

    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load(script);
    QElapsedTimer Wall;
    Wall.start();
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 15000);
    // Read right after the end, so Longest is not understated.
    const qint64 WallMs = Wall.elapsed();
    // Played since the assignment, counted modulo 2^32 as the store wraps.
    const quint32 Played = quint32(Var("$T")) - quint32(assigned);
    // A wait counts from when its tick was due, so a late assignment tick
    // shortens the next wait by its lateness: by at most the 50 ms the player
    // makes up, plus the 5 ms by which it wakes early and a millisecond of
    // rounding.
    const qint64 Shortest = 200 - 50 - 5 - 1;
    // At most the wall time of the run less the wait before the assignment
    // (which may be shortened the same way, but not by its own lateness).
    const qint64 Longest = WallMs - qMax(0, waitedBefore - 5 - 1);
    // For the wrapping row, 2147483600 plus 200 ms passes the int limit and reads back as
    // -2147483496. As quint32 that is 2147483800, and less 2147483600 it gives 200. Shortest is
    // 144 ms. Longest is the wall time less 1994 ms for the restarted row, and the whole wall time
    // for the other row.
    QVERIFY2(Played >= Shortest && Played <= Longest,
             qPrintable(QStringLiteral("%1 ms played, %2 ms on the wall").arg(Played).arg(WallMs)));
}

void tst_SlideshowLifecycle::playWhileRunningHolds()
{
    Load("WAIT 5\nPRINT \"x\"");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Player->Lexer.CurrentLine, 1, 5000);
    QVERIFY(Player->PlayTimer.isActive());

    // A second Play during a run acts as a pause: it stops the timer, keeps the line and still
    // returns true.
    QVERIFY(Player->Play());
    QVERIFY(!Player->PlayTimer.isActive());
    QCOMPARE(Player->Lexer.CurrentLine, 1);
    // The remembered time was not updated: the run resumes after 10 ms,
    // long before the five seconds are over.
    QCOMPARE(Player->RemainingMs, 10);
    QElapsedTimer SinceResume;
    SinceResume.start();
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Text(), QString("x"), 4000);
    QVERIFY(SinceResume.elapsed() < 4000);
}

void tst_SlideshowLifecycle::halt()
{
    Load("OPEN \"big.png\"\nPRINT \"hi\"\nOPEN_DECAL \"decal.png\"\nWAIT 5\nPRINT \"end\"");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Player->Lexer.CurrentLine, 4, 5000);
    QVERIFY(Player->TextLabel->isVisible());
    QVERIFY(Player->DecalLabel->isVisible());

    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    // Halt stops without counting as an end, so PlayingEnded is not emitted.
    Player->Halt();
    QCOMPARE(Player->Lexer.CurrentLine, -1);
    QVERIFY(!Player->PlayTimer.isActive());
    QVERIFY(Player->TextLabel->isHidden());
    QVERIFY(Player->DecalLabel->isHidden());
    QCOMPARE(Text(), QString());
    QVERIFY(Player->DecalLabel->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(Ended.count(), 0);

    // Variables, media and the picture stay.
    QCOMPARE(Var("$DECAL_WIDTH"), 40000);
    QCOMPARE(Player->DecalName, QString("decal.png"));
    QCOMPARE(Player->Images.size(), 3);
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value("big.png").cacheKey());

    // Moving the host window afterwards does not bring the overlays back.
    Player->on_VariableChanged("$DECAL_X");
    Player->UpdateOverlays();
    // Neither the variable notice nor UpdateOverlays shows the overlays again after a halt.
    QVERIFY(Player->DecalLabel->isHidden());
    QVERIFY(Player->TextLabel->isHidden());
}

void tst_SlideshowLifecycle::singleStep()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    QSignalSpy Changed(Player.get(), &SlideshowPlayer::VariablesChanged);
    Load("PRINT \"one\"\nWAIT 5\nPRINT \"two\"");

    // The first step only starts the run.
    QCOMPARE(Player->SingleStep(), false);
    QCOMPARE(Player->Lexer.CurrentLine, 0);
    QCOMPARE(Text(), QString());
    // Starting emits VariablesChanged once, and each later step adds one more, which is why five
    // steps give 5.
    QCOMPARE(Changed.count(), 1);
    QCOMPARE(Var("$KEY_A"), 0);

    QCOMPARE(Player->SingleStep(), false);
    QCOMPARE(Text(), QString("one"));

    QElapsedTimer Step;
    Step.start();
    QCOMPARE(Player->SingleStep(), false);
    // A step runs WAIT 5 without waiting for it and leaves the timer stopped.
    QVERIFY(Step.elapsed() < 2500);
    QCOMPARE(Player->Lexer.CurrentLine, 2);
    QVERIFY(!Player->PlayTimer.isActive());

    QCOMPARE(Player->SingleStep(), false);
    QCOMPARE(Text(), QString("two"));
    // Stepping off the last line leaves the line at -1 without PlayingEnded, and steps add no time
    // to $RUNTIME.
    QCOMPARE(Player->Lexer.CurrentLine, -1);
    QCOMPARE(Ended.count(), 0);
    QCOMPARE(Var("$RUNTIME"), 0);

    // After the last line the next step starts over.
    QCOMPARE(Player->SingleStep(), false);
    QCOMPARE(Player->Lexer.CurrentLine, 0);
    QCOMPARE(Text(), QString());
    QCOMPARE(Changed.count(), 5);
}

void tst_SlideshowLifecycle::singleStepError()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load("GOTO :nowhere");
    QCOMPARE(Player->SingleStep(), false);
    // The first step only starts the run. The second hits the GOTO to a missing label, returns
    // true for the error and ends the run with the line left on it.
    QCOMPARE(Player->SingleStep(), true);
    QCOMPARE(Ended.count(), 1);
    QCOMPARE(Player->Lexer.CurrentLine, 0);
}

void tst_SlideshowLifecycle::stepPastWaitForgetsIt_data()
{
    QTest::addColumn<QString>("stepped");
    QTest::newRow("a print") << "PRINT \"one\"";
    QTest::newRow("another wait") << "WAIT 1000";
}

void tst_SlideshowLifecycle::stepPastWaitForgetsIt()
{
    QFETCH(QString, stepped);
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    // A wait far longer than the test may take: only a forgotten wait lets
    // the run end.
    Load("WAIT 1000\n" + stepped + "\nPRINT \"two\"");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Player->Lexer.CurrentLine, 1, 5000);
    Player->Pause();
    // This is the remaining time of the 1000-second wait, far above 1000 ms since only a moment
    // has passed.
    QVERIFY(Player->RemainingMs > 1000);

    QCOMPARE(Player->SingleStep(), false);
    QCOMPARE(Player->Lexer.CurrentLine, 2);
    QVERIFY(Player->Play());
    // Resuming uses the 10 ms tick instead of the remaining wait.
    QVERIFY(Player->PlayTimer.remainingTime() <= 10);
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 30000);
    QCOMPARE(Text(), QString("two"));
}

void tst_SlideshowLifecycle::preview()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    QSignalSpy Changed(Player.get(), &SlideshowPlayer::VariablesChanged);
    Load("$A = 5\nOPEN \"big.png\"\nPRINT \"first\"\nWAIT 1\nOPEN \"Target.png\"\nPRINT \"second\"");

    // Preview runs at once from the top up to the first WAIT, without the timer: it sets $A, shows
    // big.png and prints "first", then leaves the line at -1.
    Player->Preview();
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value("big.png").cacheKey());
    QCOMPARE(Text(), QString("first"));
    QCOMPARE(Player->Lexer.CurrentLine, -1);
    QVERIFY(!Player->PlayTimer.isActive());
    QCOMPARE(Var("$A"), 5000);
    QCOMPARE(Changed.count(), 2);
    QCOMPARE(Ended.count(), 0);

    // Play starts again from the first line with fresh variables.
    QVERIFY(Player->Play());
    // Play began a fresh run, so $A from the preview is gone and the default picture is back.
    QVERIFY(!Variables::Contains("$A"));
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->DefaultImage.cacheKey());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 10000);
    QCOMPARE(Text(), QString("second"));
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value("Target.png").cacheKey());
}

void tst_SlideshowLifecycle::failedLoad()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    QSignalSpy Errors(&Player->Lexer, &Lexer::ErrorOccured);
    Load("OPEN \"big.png\"\nif $A");
    QCOMPARE(Player->Play(), false);
    QVERIFY(!Player->PlayTimer.isActive());
    QCOMPARE(Player->Lexer.CurrentLine, 0);
    QCOMPARE(Errors.count(), 1);
    QVERIFY(Errors.at(0).at(0).toString().startsWith("ERROR in Line 2"));

    // A preview still runs it, up to the failing line.
    Player->Halt();
    Player->Preview();
    QCOMPARE(Display->SourcePixmap.cacheKey(), Player->Images.value("big.png").cacheKey());
    QCOMPARE(Ended.count(), 0);
}

void tst_SlideshowLifecycle::errorWhileRunning()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load("PRINT \"a\"\nGOTO :nowhere\nPRINT \"b\"");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 5000);
    QCOMPARE(Player->Lexer.CurrentLine, 1);
    QVERIFY(!Player->PlayTimer.isActive());
    QCOMPARE(Text(), QString("a"));
}

void tst_SlideshowLifecycle::shotWhilePaused()
{
    QSignalSpy Ended(Player.get(), &SlideshowPlayer::PlayingEnded);
    Load("OPEN \"big.png\"\nWAIT 0.5\n$S = $SHOT_COUNT\n$X = $HIT_X");
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Player->Lexer.CurrentLine, 2, 5000);
    Player->Pause();
    // Converts the label's local point (123, 45) to a global point, the form a real shot would
    // arrive in.
    Player->HandleShot(Display->mapToGlobal(QPoint(123, 45)));
    QVERIFY(Player->Play());
    QTRY_COMPARE_WITH_TIMEOUT(Ended.count(), 1, 10000);
    // The shot is counted, and $HIT_X matches the 123 of the local point.
    QCOMPARE(Var("$S"), 1000);
    QCOMPARE(Var("$X"), 123000);
}

void tst_SlideshowLifecycle::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("name");
    // 1000 when the key should read as held, 0 when it should not.
    QTest::addColumn<int>("held");

    QTest::newRow("letter") << int(Qt::Key_Q) << int(Qt::NoModifier) << "$KEY_Q" << 1000;
    QTest::newRow("shifted letter") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << "$KEY_Q" << 1000;
    QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "$KEY_7" << 1000;
    // Keypad 7 does not count as $KEY_7, while keypad Enter does count as $KEY_ENTER.
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "$KEY_7" << 0;
    QTest::newRow("function key") << int(Qt::Key_F12) << int(Qt::NoModifier) << "$KEY_F12" << 1000;
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "$KEY_ENTER" << 1000;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "$KEY_ENTER" << 1000;
    // Space has no variable; checking $KEY_A against 0, together with the count below, shows that
    // no entry was set.
    QTest::newRow("untracked key") << int(Qt::Key_Space) << int(Qt::NoModifier) << "$KEY_A" << 0;
}

void tst_SlideshowLifecycle::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, name);
    QFETCH(int, held);

    // The first step starts the run. Each later step runs one WAIT without waiting and updates the
    // key variables from the events since the previous step.
    Load("WAIT 1\nWAIT 1");
    Player->SingleStep();
    QTest::keyPress(Host.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    Player->SingleStep();
    QCOMPARE(Var(name), held);
    // Exactly one key variable may read as held, so a press never sets a second name.
    int HeldCount = 0;
    for (const QString& Key : Player->KeyVariableNames)
        HeldCount += Var(Key) != 0;
    QCOMPARE(HeldCount, held ? 1 : 0);

    QTest::keyRelease(Host.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    Player->SingleStep();
    QCOMPARE(Var(name), 0);
}

void tst_SlideshowLifecycle::keyReleasedAfterModifierChange()
{
    // Shift pressed while 1 is held turns its release into "!"; the key
    // is matched by its scan code.
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, 10, 0x31, 0, "1");
    // The release carries the same scan code 10, but a different key and different text.
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0x21, 0, "!");
    Load("WAIT 1");
    Player->SingleStep();
    QApplication::sendEvent(Host.get(), &Press);
    Player->SingleStep();
    QCOMPARE(Var("$KEY_1"), 1000);
    QApplication::sendEvent(Host.get(), &Release);
    Player->SingleStep();
    QCOMPARE(Var("$KEY_1"), 0);
}

void tst_SlideshowLifecycle::keyAutoRepeatIgnored()
{
    // The two events built with true are auto-repeats, as a held key produces; they must not end
    // the hold.
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QKeyEvent RepeatRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(), true);
    QKeyEvent RepeatPress(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(), true);
    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    Load("WAIT 1");
    Player->SingleStep();
    QApplication::sendEvent(Host.get(), &Press);
    QApplication::sendEvent(Host.get(), &RepeatRelease);
    QApplication::sendEvent(Host.get(), &RepeatPress);
    Player->SingleStep();
    // The key still reads as held because the repeated release was ignored.
    QCOMPARE(Var("$KEY_A"), 1000);
    QApplication::sendEvent(Host.get(), &Release);
    Player->SingleStep();
    QCOMPARE(Var("$KEY_A"), 0);
}

void tst_SlideshowLifecycle::digitKeysByPlace_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("nativeKey");
    QTest::addColumn<int>("virtualKey");

    const int Shift = Qt::ShiftModifier;
    const int Keypad = Qt::KeypadModifier;
    const int None = Qt::NoModifier;
    // X: key codes of the digit row are 10 ("1") to 19 ("0"); the native
    // key is the keysym the layout gives.
    QTest::newRow("X shift+1") << "xcb" << int(Qt::Key_Exclam) << Shift << 10 << 0x21 << 0x31;
    QTest::newRow("X french 1") << "xcb" << int(Qt::Key_Ampersand) << None << 10 << 0x26 << 0x31;
    QTest::newRow("X french shift+1") << "xcb" << int(Qt::Key_1) << Shift << 10 << 0x31 << 0x31;
    // Code 19 gives 0x30 even though the key is Agrave: the key's place on the row decides, not
    // its character.
    QTest::newRow("X french 0") << "xcb" << int(Qt::Key_Agrave) << None << 19 << 0xe0 << 0x30;
    QTest::newRow("X shift+9") << "xcb" << int(Qt::Key_ParenLeft) << Shift << 18 << 0x28 << 0x39;
    // Keypad digits map apart from the row: 0x67 for 7 here and on Windows, and 0x63 for 3
    // offscreen.
    QTest::newRow("X keypad 7") << "xcb" << int(Qt::Key_7) << Keypad << 79 << 0xffb7 << 0x67;
    // Key_7 with code 30 is off the row and gives 0. With code 0, the next row falls back to the
    // character and gives 0x35.
    QTest::newRow("X digit off the row") << "xcb" << int(Qt::Key_7) << None << 30 << 0x37 << 0;
    QTest::newRow("X no native code") << "xcb" << int(Qt::Key_5) << None << 0 << 0 << 0x35;
    QTest::newRow("X letter") << "xcb" << int(Qt::Key_Q) << None << 24 << 0x71 << 0x51;
    QTest::newRow("X minus beside the row") << "xcb" << int(Qt::Key_Minus) << None << 20 << 0x2d << 0;
    // Wayland uses the same codes as X, so 11, the row's second key, gives 0x32.
    QTest::newRow("Wayland shift+2") << "wayland" << int(Qt::Key_At) << Shift << 11 << 0x40 << 0x32;
    // Windows: the virtual keys of the digit row are the same on every layout.
    QTest::newRow("Windows shift+1") << "windows" << int(Qt::Key_Exclam) << Shift << 2 << 0x31 << 0x31;
    // The native virtual key 0x31 is taken as given, whatever character the layout produces.
    QTest::newRow("Windows french 1") << "windows" << int(Qt::Key_Ampersand) << None << 2 << 0x31 << 0x31;
    QTest::newRow("Windows keypad 7") << "windows" << int(Qt::Key_7) << Keypad << 0x47 << 0x67 << 0x67;
    // Platforms without native codes go by the character.
    QTest::newRow("offscreen 3") << "offscreen" << int(Qt::Key_3) << None << 0 << 0 << 0x33;
    QTest::newRow("offscreen keypad 3") << "offscreen" << int(Qt::Key_3) << Keypad << 0 << 0 << 0x63;
}

void tst_SlideshowLifecycle::digitKeysByPlace()
{
    QFETCH(QString, platform);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(int, nativeKey);
    QFETCH(int, virtualKey);

    // Only the scan code and native virtual key are filled in. The platform name is passed
    // explicitly, so every row runs on any machine.
    const QKeyEvent Press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), quint32(scanCode),
                          quint32(nativeKey), 0);
    QCOMPARE(KeyState::VirtualKeyOf(&Press, platform), virtualKey);
}

// Creates the application object the widgets need and runs the slots. The .moc include supplies
// the meta-object code for this Q_OBJECT class, which is defined in a .cpp file.
QTEST_MAIN(tst_SlideshowLifecycle)
#include "tst_SlideshowLifecycle.moc"
