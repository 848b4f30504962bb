/*
 * Drives the whole MainWindow the way a user would: it clicks Play, Step and Stop, opens, saves
 * and drops files, answers the dialogs those actions raise, and reads back the mark, error text,
 * variable table and player state. The Editor struct builds a window and finds its widgets by
 * object name, while the player's Lexer line, PlayTimer and ScriptText show what a run is doing.
 * Variables is one store reached through static calls, so init clears it before each test. A modal
 * dialog blocks the call that opens it, so answerFileDialog, inspectFileDialog, answerMessageBox
 * and MessageBoxWatch must be armed before that call; they act from timers once the dialog's own
 * event loop runs.
 */
#include "CodeEditor.h"
#include "ImageLabel.h"
#include "MainWindow.h"
#include "SlideshowPlayer.h"
#include "Variables.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// Mark colours: yellow for a run held before a line, red for the line a run or load failed on.
const QColor Yellow(255, 255, 128);
const QColor Red(255, 128, 128);

// Generous: the machine running the tests may be busy.
const int Patience = 10000;

// A file that cannot be opened reads as an empty array, so a comparison with expected bytes also
// catches a file that was never written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. Opening WriteOnly truncates any old
// content.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Answers the next file dialog with path (empty: cancels it).
void answerFileDialog(const QString& path)
{
    // A zero-delay timer fires once the event loop turns, which for a modal dialog happens inside
    // its exec. If the active modal widget is not yet a file dialog (for instance, a message box
    // is still open), the lambda re-arms itself and looks again on the next turn.
    QTimer::singleShot(0,
                       [path]()
                       {
                           auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           if (!dialog)
                           {
                               answerFileDialog(path);
                               return;
                           }
                           // An empty path means cancel: rejecting lets the opening call return
                           // with nothing chosen.
                           if (path.isEmpty())
                           {
                               dialog->reject();
                               return;
                           }
                           // selectFile fills in the name, and accepting hands it back as the
                           // dialog's answer, so the opening call gets that path.
                           dialog->selectFile(path);
                           static_cast<QDialog*>(dialog)->accept();
                       });
}
// Hands the next file dialog to look, then cancels it.
void inspectFileDialog(const std::function<void(QFileDialog*)>& look)
{
    // Uses the same retry as answerFileDialog. The callback sees the dialog as the window set it
    // up, and the reject then lets the opening call return with nothing chosen.
    QTimer::singleShot(0,
                       [look]()
                       {
                           auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           if (!dialog)
                           {
                               inspectFileDialog(look);
                               return;
                           }
                           look(dialog);
                           dialog->reject();
                       });
}
// Answers the next message box with the given button.
void answerMessageBox(QMessageBox::StandardButton button)
{
    // Retries until a message box is the active modal widget, then clicks the requested button on
    // it.
    QTimer::singleShot(0,
                       [button]()
                       {
                           auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           if (!box)
                           {
                               answerMessageBox(button);
                               return;
                           }
                           box->button(button)->click();
                       });
}

// Answers every message box that opens while it lives with one button, and keeps
// their texts.
class MessageBoxWatch
{
public:
    // Polls every 10 ms for a modal message box. The "answered" property stops a box from being
    // counted or clicked twice if it is still the active modal widget at the next poll. When the
    // box lacks the requested button, its first button is clicked instead. The timer stops when
    // the watch is destroyed, so the watch's scope bounds which boxes it answers.
    explicit MessageBoxWatch(QMessageBox::StandardButton answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout,
                         [this, answer]()
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box || box->property("answered").toBool())
                                 return;
                             box->setProperty("answered", true);
                             texts << box->text();
                             QAbstractButton* button = box->button(answer);
                             if (!button)
                                 button = box->buttons().constFirst();
                             button->click();
                         });
        timer.start();
    }

    // Texts of the answered boxes, in order. Tests count them to tell whether the window asked or
    // warned.
    QStringList texts;

private:
    QTimer timer;
};

// Makes a folder refuse new entries while the file in it stays writable. Root
// passes over permissions: for root, this thread checks them as "nobody" while
// the folder is locked.
class LockedFolder
{
public:
    // On Linux the file is made writable for everyone and the folder read-only for everyone. Root
    // ignores permission bits, so for root the filesystem uid is switched to Nobody. setfsuid
    // returns the previous value, so a second call that returns Nobody shows the first one took
    // effect. The probe then tries to create a file in the folder. locked is true only if that
    // fails, and a probe that did get made is removed.
    LockedFolder(const QString& folder, const QString& file) : folder(folder)
    {
#ifdef Q_OS_LINUX
        chmod(QFile::encodeName(file).constData(), 0666);
        chmod(QFile::encodeName(folder).constData(), 0555);
        if (geteuid() == 0)
            asNobody = setfsuid(Nobody) == 0 && setfsuid(Nobody) == int(Nobody);
#endif
        QFile probe(folder + QStringLiteral("/probe"));
        locked = !probe.open(QIODevice::WriteOnly);
        if (!locked)
            probe.remove();
    }
    // Switches the filesystem uid back to root first, so that the chmod on the root-owned folder
    // is allowed. The folder is then opened up again so its contents can be deleted later.
    ~LockedFolder()
    {
#ifdef Q_OS_LINUX
        if (asNobody)
            setfsuid(0);
        chmod(QFile::encodeName(folder).constData(), 0755);
#endif
    }

    // False when the probe could still create a file; the test then skips instead of asserting.
    bool locked = false;

private:
    static constexpr uid_t Nobody = 65534;
    QString folder;
    // Set only when root's filesystem uid was switched, so the destructor switches back only then.
    bool asNobody = false;
};
} // namespace

// The window with handles on the widgets a user works with.
struct Editor
{
    // Declared first: every handle below is initialized from window in declaration order, so the
    // window must exist before the lookups run.
    MainWindow window;
    // Found by type rather than by object name.
    SlideshowPlayer* player = window.findChild<SlideshowPlayer*>();
    CodeEditor* code = window.findChild<CodeEditor*>("plainTextEditCodeEdit");
    QPushButton* play = window.findChild<QPushButton*>("pushButtonPlay");
    QPushButton* step = window.findChild<QPushButton*>("pushButtonStep");
    QPushButton* stop = window.findChild<QPushButton*>("pushButtonStop");
    QPlainTextEdit* errors = window.findChild<QPlainTextEdit*>("plainTextEditErrors");
    QTabWidget* tabs = window.findChild<QTabWidget*>("tabWidget");
    QTableWidget* table = window.findChild<QTableWidget*>("tableWidgetVariables");
    // The save action. After New it is off while CurrentFile keeps the old name, so its enabled
    // state says whether Save may write to that file.
    QAction* save = window.findChild<QAction*>("actionSpeichern");

    // The player's current line, zero-based. It is -1 before a run is loaded and after Stop.
    int line() const { return player->Lexer.CurrentLine; }
    // A loaded run, whether playing, paused or stepped, makes the editor read-only, so read-only
    // stands for "locked by a run".
    bool locked() const { return code->isReadOnly(); }
    // Running means the play timer is active. A paused or stepped run has it stopped.
    bool running() const { return player->PlayTimer.isActive(); }

    // Names from column 0 of the variable table in row order, skipping rows without an item.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0))
                names << table->item(row, 0)->text();
        return names;
    }
};

class tst_EditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startsEmpty();
    void emptyEditorRunsNothing_data();
    void emptyEditorRunsNothing();
    void playPauseStop();
    void stepThroughScript();
    void failingLineHoldsTheRun_data();
    void failingLineHoldsTheRun();
    void loadErrorMarksReportedLine_data();
    void loadErrorMarksReportedLine();
    void errorLineIsTheReportedOne_data();
    void errorLineIsTheReportedOne();
    void variableFilters_data();
    void variableFilters();
    void openAndSaveRoundTrip();
    void fileDialogsStartWhereDescribed_data();
    void fileDialogsStartWhereDescribed();
    void openWhilePausedKeepsRunningScript();
    void saveNeedsAFile();
    void failedSaveKeepsThePreviousFile();
    void dropOpensScripts_data();
    void dropOpensScripts();
    void closingAsksForUnsavedChanges_data();
    void closingAsksForUnsavedChanges();
    void unsavedEditsAreSettledFirst_data();
    void unsavedEditsAreSettledFirst();
    void saveWritesInPlaceInALockedFolder();
    void openFileFromTheCommandLine();
    void variablesShowWhatTheTickLeft();
    void pauseInTheLastWaitResumesIt();
    void stoppedRunNamesItsLine_data();
    void stoppedRunNamesItsLine();
    void textReplacedWhilePaused();
    void overlayTextFollowsTheWindow();
    void leftClickIsAShot_data();
    void leftClickIsAShot();

private:
    // One temporary folder for the whole test object, created with it. writeFile overwrites a name
    // that an earlier test already used.
    QTemporaryDir dir;
};

// Values set by one test would otherwise show up in the next one, since every window shares the
// store.
void tst_EditorWindow::init()
{
    Variables::Clear();
}

// Checks the state a new window starts in: no text, no file to save into, the first tab in front,
// no mark and no loaded run.
void tst_EditorWindow::startsEmpty()
{
    Editor e;
    QCOMPARE(e.window.windowTitle(), QStringLiteral("Slideshow Editor V1.0"));
    QCOMPARE(e.window.size(), QSize(805, 804));
    QVERIFY(e.code->toPlainText().isEmpty());
    QVERIFY(!e.save->isEnabled());
    QCOMPARE(e.tabs->currentWidget()->objectName(), QStringLiteral("tab"));
    QCOMPARE(e.table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(e.table->columnWidth(0), 250);
    QCOMPARE(e.code->markedLine, -1);
    QCOMPARE(e.line(), -1);
}

void tst_EditorWindow::emptyEditorRunsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Play") << "pushButtonPlay";
    QTest::newRow("Step") << "pushButtonStep";
}

void tst_EditorWindow::emptyEditorRunsNothing()
{
    QFETCH(QString, button);
    Editor e;
    QSignalSpy ended(e.player, &SlideshowPlayer::PlayingEnded);
    QTest::mouseClick(e.window.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(e.line(), -1);
    QVERIFY(!e.running());
    QVERIFY(!e.locked());
    QCOMPARE(e.play->text(), QStringLiteral("Play"));
    // The 50 ms wait gives any queued PlayingEnded time to arrive before the test counts that none
    // came.
    QTest::qWait(50);
    QCOMPARE(ended.count(), 0);
}

void tst_EditorWindow::playPauseStop()
{
    Editor e;
    e.code->setPlainText(QStringLiteral("$A = 1\nWAIT 30\n$B = 2"));

    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(e.running());
    QVERIFY(e.locked());
    // A run greys the editor through its style sheet; Stop clears the style sheet again.
    QCOMPARE(e.code->styleSheet(), QStringLiteral("background-color: rgb(240, 240, 240)"));
    QCOMPARE(e.play->text(), QStringLiteral("Pause"));
    QCOMPARE(e.code->markedLine, -1);
    QTRY_VERIFY_WITH_TIMEOUT(Variables::Contains(QStringLiteral("$A")), Patience);

    // Pause: held on the line that runs next, marked yellow.
    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(!e.running());
    QCOMPARE(e.play->text(), QStringLiteral("Play"));
    QCOMPARE(e.code->markedLine, 2);
    QCOMPARE(e.code->markColor, Yellow);
    QVERIFY(e.locked());

    // Resume, then stop from the running state.
    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(e.running());
    // Resuming removes the mark.
    QCOMPARE(e.code->markedLine, -1);
    QTest::mouseClick(e.stop, Qt::LeftButton);
    // Stop from the running state unloads the run: line -1, timer off, editor writable, style
    // cleared and nothing marked.
    QCOMPARE(e.line(), -1);
    QVERIFY(!e.running());
    QVERIFY(!e.locked());
    QVERIFY(e.code->styleSheet().isEmpty());
    QCOMPARE(e.play->text(), QStringLiteral("Play"));
    QCOMPARE(e.code->markedLine, -1);
}

void tst_EditorWindow::stepThroughScript()
{
    Editor e;
    e.code->setPlainText(QStringLiteral("$A = 1\nWAIT 5000\n$B = $A + 1"));
    // No press may emit PlayingEnded, not even the press that goes past the last line.
    QSignalSpy ended(e.player, &SlideshowPlayer::PlayingEnded);

    // Per press: the marked line afterwards, and a variable that must exist by then.
    const struct
    {
        int mark;
        const char* variable;
    } presses[] = {
        {0, nullptr},               // the first press only loads
        {1, "$A"},    {2, nullptr}, // a WAIT is not waited for
        {-1, "$B"},                 // past the last line: no mark, editor still locked
        {0, nullptr},               // and the next press starts over
    };
    // Each press is checked as it happens: the marked line and the player's line agree, the timer
    // stays off and the editor stays locked.
    for (const auto& press : presses)
    {
        QTest::mouseClick(e.step, Qt::LeftButton);
        QCOMPARE(e.code->markedLine, press.mark);
        QCOMPARE(e.line(), press.mark);
        QVERIFY(!e.running());
        QVERIFY(e.locked());
        // Yellow is checked only while a line is marked.
        if (press.mark >= 0)
            QCOMPARE(e.code->markColor, Yellow);
        if (press.variable)
            QVERIFY(Variables::Contains(QLatin1String(press.variable)));
    }
    QCOMPARE(Variables::Value(QStringLiteral("$B")), 0); // the new run reset the store
    QCOMPARE(ended.count(), 0);
}

// A GOTO to a marker that does not exist fails when its line runs. failingLine is zero-based.
void tst_EditorWindow::failingLineHoldsTheRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("stepping");
    QTest::addColumn<int>("failingLine");

    QTest::newRow("played, third line") << "$A = 1\n$B = 2\nGOTO :nowhere\n$C = 3" << false << 2;
    QTest::newRow("stepped, second line") << "$A = 1\nGOTO :nowhere" << true << 1;
    QTest::newRow("played, first line") << "GOTO :nowhere\n$A = 1" << false << 0;
    QTest::newRow("stepped, first line") << "GOTO :nowhere" << true << 0;
}

void tst_EditorWindow::failingLineHoldsTheRun()
{
    QFETCH(QString, script);
    QFETCH(bool, stepping);
    QFETCH(int, failingLine);

    Editor e;
    e.code->setPlainText(script);
    QSignalSpy ended(e.player, &SlideshowPlayer::PlayingEnded);
    // Stepping takes failingLine + 2 presses: one to load, then one per line up to and including
    // the failing one. For failingLine 1 that is presses 0, 1 and 2.
    if (stepping)
        for (int press = 0; press <= failingLine + 1; ++press)
            QTest::mouseClick(e.step, Qt::LeftButton);
    else
        QTest::mouseClick(e.play, Qt::LeftButton);
    // A failing line ends the run with PlayingEnded, whether played or stepped. The tick runs from
    // a timer, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, Patience);

    QCOMPARE(e.line(), failingLine);
    QCOMPARE(e.code->markedLine, failingLine);
    QCOMPARE(e.code->markColor, Red);
    // Play and Step are off while the failure is held, yet the editor is writable so the script
    // can be mended.
    QVERIFY(!e.play->isEnabled());
    QVERIFY(!e.step->isEnabled());
    QVERIFY(!e.locked());
    QCOMPARE(e.play->text(), QStringLiteral("Play"));
    QVERIFY(e.errors->toPlainText().contains(QStringLiteral("Marker not Found")));

    // An edit made now must be what the next run uses.
    e.code->setPlainText(QStringLiteral("$FIXED = 1"));
    // Stop releases the held failure: the buttons come back and the mark and line are cleared.
    QTest::mouseClick(e.stop, Qt::LeftButton);
    QVERIFY(e.play->isEnabled());
    QVERIFY(e.step->isEnabled());
    QCOMPARE(e.code->markedLine, -1);
    QCOMPARE(e.line(), -1);
    // The next Step loads the text as it is now, so ScriptText holds the edit.
    QTest::mouseClick(e.step, Qt::LeftButton);
    QCOMPARE(e.player->ScriptText, QStringLiteral("$FIXED = 1"));
}

// The loader rejects these scripts, so Play fails before any line runs. mark is the zero-based
// block of the line that the last error names, one less than the number in the message.
void tst_EditorWindow::loadErrorMarksReportedLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("mark");
    QTest::addColumn<int>("top"); // first visible line afterwards

    QTest::newRow("unknown token on line 3") << "$A = 1\nWAIT 1\n$B = 2 x" << 2 << 0;
    // $B2 and 25 put digits into the line besides its number; only the reported line decides the
    // mark.
    QTest::newRow("digits elsewhere in the message") << "$A = 1\n$B2 = 25 wait" << 1 << 0;
    QTest::newRow("last of several errors") << "$A = (1\n$B = 2\nfoo" << 2 << 0;
    QTest::newRow("first line, not scrolled to") << "bad\n$A = 1" << 0 << 0;
    QStringList longScript;
    for (int line = 0; line < 200; ++line)
        longScript << QStringLiteral("$A = 1");
    longScript[59] = QStringLiteral("bad");
    QTest::newRow("far down, scrolled to the top") << longScript.join('\n') << 59 << 59;
}

void tst_EditorWindow::loadErrorMarksReportedLine()
{
    QFETCH(QString, script);
    QFETCH(int, mark);
    QFETCH(int, top);

    Editor e;
    // Shown so the viewport has real height and scrolling can be measured.
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    e.code->setPlainText(script);
    QTest::mouseClick(e.play, Qt::LeftButton);
    // The block at the viewport's top-left point is the first visible line.
    QCOMPARE(e.code->cursorForPosition(QPoint(0, 0)).blockNumber(), top);

    QCOMPARE(e.line(), -1);
    QVERIFY(!e.running());
    QVERIFY(!e.locked());
    // The tab named tab_2, which holds the error text, is brought to the front.
    QCOMPARE(e.tabs->currentWidget()->objectName(), QStringLiteral("tab_2"));
    QCOMPARE(e.code->markedLine, mark);
    QCOMPARE(e.code->markColor, Red);
    QCOMPARE(e.play->text(), QStringLiteral("Play"));
    QVERIFY(e.errors->toPlainText().startsWith(QStringLiteral("ERROR in Line")));
    // A load failure does not hold the run: both buttons stay usable.
    QVERIFY(e.play->isEnabled());
    QVERIFY(e.step->isEnabled());
}

void tst_EditorWindow::errorLineIsTheReportedOne_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    // LastErrorLine takes the number after the Line label, one-based as written. Digits inside a
    // token or a path do not count.
    QTest::newRow("unknown token with digits") << "ERROR in Line 3: Unknown Token(s):\"x1\"" << 3;
    QTest::newRow("two-digit line") << "ERROR in Line 12: Number Of Brackets" << 12;
    // Without a Line label the result is -1, even though other numbers follow.
    QTest::newRow("no line") << "ERROR: Wrong Paramters Types: 1 2 3" << -1;
    QTest::newRow("file not found") << "OPEN - File Not Found:\"/shows/a1/target2.png\"" << -1;
}

void tst_EditorWindow::errorLineIsTheReportedOne()
{
    QFETCH(QString, message);
    QFETCH(int, line);

    Editor e;
    e.window.DisplayError(QStringLiteral("ERROR in Line 7: earlier"));
    e.window.DisplayError(message);
    QCOMPARE(e.window.LastErrorLine(), line);
    // Each message is appended as its own line with a newline after it.
    QCOMPARE(e.errors->toPlainText(), QStringLiteral("ERROR in Line 7: earlier\n") + message + "\n");

    QTest::mouseClick(e.window.findChild<QPushButton*>("pushButtonClearErrors"), Qt::LeftButton);
    QVERIFY(e.errors->toPlainText().isEmpty());
}

void tst_EditorWindow::variableFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");

    // One checkbox per category, each paired with a system name that only that checkbox should
    // reveal.
    QTest::newRow("Keys") << "checkBoxVarsKey"
                          << "$KEY_ENTER";
    QTest::newRow("Hit") << "checkBoxVarsHit"
                         << "$HIT_SCORE_RED";
    QTest::newRow("System") << "checkBoxVarsSys"
                            << "$RUNTIME";
    QTest::newRow("Text") << "checkBoxVarsText"
                          << "$TEXT_SIZE";
    QTest::newRow("Decal") << "checkBoxVarsDecal"
                           << "$DECAL_WIDTH";
}

void tst_EditorWindow::variableFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, name);

    Editor e;
    // Every system name is set, so each category has a hidden entry. Values are held in
    // thousandths, as 1500 showing as 1.500 below makes plain.
    for (const char* system : {"$KEY_ENTER", "$HIT_SCORE_RED", "$RUNTIME", "$TEXT_SIZE", "$DECAL_WIDTH"})
        Variables::Set(QLatin1String(system), 1000);
    Variables::Set(QStringLiteral("$MINE"), 1500);
    Variables::Set(QStringLiteral("$KEY_MINE"), 2000); // not in any list: the script's own
    e.window.UpdateVariabeleList();
    // With every box unchecked only the script's own names show, sorted by name.
    QCOMPARE(e.shownNames(), QStringList({"$KEY_MINE", "$MINE"}));
    QCOMPARE(e.table->rowCount(), 2);
    // Row 1 is $MINE: 1500 thousandths is shown with three decimals as 1.500.
    QCOMPARE(e.table->item(1, 1)->text(), QStringLiteral("1.500"));

    auto* check = e.window.findChild<QCheckBox*>(box);
    // Checking a box rebuilds the table at once, without an explicit UpdateVariabeleList call.
    check->setChecked(true);
    QStringList withCategory{"$KEY_MINE", "$MINE", name};
    withCategory.sort();
    QCOMPARE(e.shownNames(), withCategory);
    check->setChecked(false);
    QCOMPARE(e.shownNames(), QStringList({"$KEY_MINE", "$MINE"}));
    QCOMPARE(e.table->rowCount(), 2);

    // The headers survive the rebuilds.
    QCOMPARE(e.table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(e.table->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));

    // An empty store leaves no rows.
    Variables::Clear();
    e.window.UpdateVariabeleList();
    QCOMPARE(e.table->rowCount(), 0);
}

void tst_EditorWindow::openAndSaveRoundTrip()
{
    const QString path = dir.filePath(QStringLiteral("round.dia"));
    // Non-ASCII bytes in the comment line check that saving writes UTF-8 and opening reads it back
    // unchanged.
    const QString script =
        QString::fromUtf8("# Zielscheibe \xc3\xa4\xc3\xb6\xc3\xbc\nOPEN \"a.png\"\nWAIT 1.5\n");

    Editor first;
    first.code->setPlainText(script);
    // Armed before the call, because the Save-as dialog blocks inside
    // on_actionSpeichern_unter_triggered.
    answerFileDialog(path);
    first.window.on_actionSpeichern_unter_triggered();
    // Saving under a name makes it the current file and the window title, turns Save on, and
    // points the player's Folder at the file's folder.
    QCOMPARE(first.window.CurrentFile(), path);
    QCOMPARE(first.window.windowTitle(), path);
    QVERIFY(first.save->isEnabled());
    QCOMPARE(first.player->Folder, dir.path());
    QCOMPARE(readAll(path), script.toUtf8());

    // Save again after an edit replaces the content.
    first.code->appendPlainText(QStringLiteral("$A = 2"));
    first.save->trigger();
    // appendPlainText starts a new block, so the saved bytes gain a newline before $A = 2. The
    // script already ends with one, which leaves an empty line between them.
    QCOMPARE(readAll(path), (script + "\n$A = 2").toUtf8());

    Editor second;
    // A second window opens what the first one saved and must show the same text.
    answerFileDialog(path);
    second.window.on_action_ffnen_triggered();
    QCOMPARE(second.code->toPlainText(), script + "\n$A = 2");
    QCOMPARE(second.window.CurrentFile(), path);
    QCOMPARE(second.window.windowTitle(), path);
    QVERIFY(second.save->isEnabled());

    // A name without suffix is completed.
    answerFileDialog(dir.filePath(QStringLiteral("plain")));
    second.window.on_actionSpeichern_unter_triggered();
    // .dia is added to a bare name, and the file is written under the completed name.
    QCOMPARE(second.window.CurrentFile(), dir.filePath(QStringLiteral("plain.dia")));
    QCOMPARE(readAll(second.window.CurrentFile()), (script + "\n$A = 2").toUtf8());

    // A cancelled dialog changes nothing.
    answerFileDialog(QString());
    // An empty answer rejects the dialog.
    second.window.on_action_ffnen_triggered();
    QCOMPARE(second.window.CurrentFile(), dir.filePath(QStringLiteral("plain.dia")));
    answerFileDialog(QString());
    second.window.on_actionSpeichern_unter_triggered();
    QCOMPARE(second.window.CurrentFile(), dir.filePath(QStringLiteral("plain.dia")));
}

void tst_EditorWindow::fileDialogsStartWhereDescribed_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("current"); // currentFile before, inside the test folder
    QTest::addColumn<bool>("besideCurrent");

    // current is relative to the test folder; gone.dia is never written.
    QTest::newRow("Open, no file yet") << false << QString() << false;
    QTest::newRow("Open beside the current file") << false << "sub/here.dia" << true;
    QTest::newRow("Open, current file gone") << false << "sub/gone.dia" << false;
    // Save as ignores the current file's folder and starts in the working folder.
    QTest::newRow("Save as, in the working folder") << true << "sub/here.dia" << false;
}

void tst_EditorWindow::fileDialogsStartWhereDescribed()
{
    QFETCH(bool, saveAs);
    QFETCH(QString, current);
    QFETCH(bool, besideCurrent);

    // sub/here.dia exists for the rows that expect the dialog beside it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("sub/here.dia")), "WAIT 1"));
    Editor e;
    // on_file_opened sets the current file even when it is not on disk, as the final check on the
    // gone row shows.
    if (!current.isEmpty())
        e.window.on_file_opened(dir.filePath(current));

    QString title, folder;
    QStringList filters;
    // The dialog is inspected and then cancelled, so neither call changes the current file.
    inspectFileDialog(
        [&](QFileDialog* dialog)
        {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
        });
    if (saveAs)
        e.window.on_actionSpeichern_unter_triggered();
    else
        e.window.on_action_ffnen_triggered();

    QCOMPARE(title, saveAs ? QStringLiteral("Save") : QStringLiteral("Open"));
    // Open starts beside the current file only when that file exists; otherwise both dialogs start
    // in the process's working folder.
    QCOMPARE(folder, besideCurrent ? dir.filePath(QStringLiteral("sub")) : QDir::currentPath());
    // A single name filter, for .dia files.
    QCOMPARE(filters, QStringList{QStringLiteral("(*.dia)")});
    QCOMPARE(e.window.CurrentFile(), current.isEmpty() ? QString() : dir.filePath(current));
}

void tst_EditorWindow::openWhilePausedKeepsRunningScript()
{
    const QString path = dir.filePath(QStringLiteral("other.dia"));
    QVERIFY(writeFile(path, "WAIT 2"));

    Editor e;
    e.code->setPlainText(QStringLiteral("WAIT 1"));
    QTest::mouseClick(e.step, Qt::LeftButton);
    answerFileDialog(path);
    e.window.on_action_ffnen_triggered();
    // The editor shows the opened file, but the loaded run keeps the text it started with and its
    // line.
    QCOMPARE(e.code->toPlainText(), QStringLiteral("WAIT 2"));
    QCOMPARE(e.player->ScriptText, QStringLiteral("WAIT 1"));
    QCOMPARE(e.line(), 0);
}

void tst_EditorWindow::saveNeedsAFile()
{
    const QString path = dir.filePath(QStringLiteral("kept.dia"));
    QVERIFY(writeFile(path, "WAIT 1"));

    Editor e;
    e.window.on_file_opened(path);
    QVERIFY(e.save->isEnabled());
    // New turns Save off but keeps the file name and title, so Save cannot overwrite that file
    // with the new text.
    e.window.on_actionNeu_triggered();
    QVERIFY(!e.save->isEnabled());
    QCOMPARE(e.window.CurrentFile(), path);
    QCOMPARE(e.window.windowTitle(), path);

    // Ctrl+S on a disabled action does nothing.
    e.code->setPlainText(QStringLiteral("WAIT 99"));
    // The shortcut needs an active window, so the window is shown and the editor focused before
    // the key press.
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    e.code->setFocus();
    QTest::keyClick(e.code, Qt::Key_S, Qt::ControlModifier);
    // The file still has its old bytes.
    QCOMPARE(readAll(path), QByteArray("WAIT 1"));
}

void tst_EditorWindow::failedSaveKeepsThePreviousFile()
{
    Editor e;
    e.code->setPlainText(QStringLiteral("WAIT 1"));

    // A folder that does not exist: the author is told, and the name stays for another try.
    const QString missing = dir.filePath(QStringLiteral("missing/x.dia"));
    // Points the window at a path whose folder does not exist.
    e.window.on_file_opened(missing);
    {
        // Boxes raised during the save are answered with Ok and their texts kept; the watch ends
        // at the closing brace.
        MessageBoxWatch boxes(QMessageBox::Ok);
        e.save->trigger();
        QCOMPARE(boxes.texts.size(), 1);
        // The message names the path with native separators.
        QVERIFY(boxes.texts.constFirst().contains(QDir::toNativeSeparators(missing)));
    }
    QCOMPARE(e.window.CurrentFile(), missing);
    QVERIFY(e.save->isEnabled());

    // Save as into a missing folder: the window stays on the file it had.
    const QString kept = dir.filePath(QStringLiteral("kept-name.dia"));
    // kept-name.dia holds WAIT 0 as the file the window has before the failed Save as.
    QVERIFY(writeFile(kept, "WAIT 0"));
    e.window.on_file_opened(kept);
    {
        MessageBoxWatch boxes(QMessageBox::Ok);
        answerFileDialog(dir.filePath(QStringLiteral("missing/y.dia")));
        // The Save-as dialog is given a path in the missing folder; the write fails and one box
        // reports it.
        e.window.on_actionSpeichern_unter_triggered();
        QCOMPARE(boxes.texts.size(), 1);
    }
    QCOMPARE(e.window.CurrentFile(), kept);
    QCOMPARE(e.window.windowTitle(), kept);
    QCOMPARE(readAll(kept), QByteArray("WAIT 0"));

#ifdef Q_OS_UNIX
    // A write that runs out of room half-way must leave the old file whole.
    const QString path = dir.filePath(QStringLiteral("whole.dia"));
    const QByteArray previous("OPEN \"a.png\"\nWAIT 1\n");
    QVERIFY(writeFile(path, previous));
    e.window.on_file_opened(path);
    // 64 Ki characters, far past the 4096-byte limit set below, so the write stops part-way.
    e.code->setPlainText(QString(64 * 1024, QLatin1Char('x')));

    // RLIMIT_FSIZE caps how large a file may grow. Past it a write fails and SIGXFSZ is raised,
    // which would end the process unless ignored, so the signal is ignored for the duration.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    MessageBoxWatch boxes(QMessageBox::Ok);
    e.save->trigger();
    // The limit and the handler are restored before any check, so a failing comparison cannot
    // leave the process limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(boxes.texts.size(), 1);
    // The old file is byte for byte as before, and the editor keeps the unsaved text.
    QCOMPARE(readAll(path), previous);
    QCOMPARE(e.window.CurrentFile(), path);
    QCOMPARE(e.code->toPlainText().size(), 64 * 1024);
#endif
}

void tst_EditorWindow::saveWritesInPlaceInALockedFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kept.dia"));
    QVERIFY(writeFile(path, "WAIT 1"));
    Editor e;
    // OpenFile returns true once the file is read into the editor.
    QVERIFY(e.window.OpenFile(path));
    e.code->setPlainText(QStringLiteral("WAIT 2"));

    // Made outside the lock's scope so that its texts outlive the lock.
    MessageBoxWatch boxes(QMessageBox::Ok);
    {
        // If the folder could still take new files, the test could not tell a write in place from
        // one through a new file, so it skips.
        LockedFolder lock(folder.path(), path);
        if (!lock.locked)
            QSKIP("no way here to keep this program from creating files in a folder");
        // Save runs while the folder refuses new entries; it must neither warn nor fail.
        e.save->trigger();
    }
    // The lock was released at the brace, restoring permissions before the checks read the file.
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(readAll(path), QByteArray("WAIT 2"));
    QCOMPARE(e.window.CurrentFile(), path);
    // A successful save leaves the document unmodified.
    QVERIFY(!e.code->document()->isModified());
}

void tst_EditorWindow::openFileFromTheCommandLine()
{
    const QString path = dir.filePath(QStringLiteral("given.dia"));
    QVERIFY(writeFile(path, "WAIT 4"));
    Editor e;
    // One OpenFile call loads the text, sets the current file and the title, turns Save on and
    // sets the player's Folder.
    QVERIFY(e.window.OpenFile(path));
    QCOMPARE(e.code->toPlainText(), QStringLiteral("WAIT 4"));
    QCOMPARE(e.window.CurrentFile(), path);
    QCOMPARE(e.window.windowTitle(), path);
    QVERIFY(e.save->isEnabled());
    QCOMPARE(e.player->Folder, dir.path());

    // A file that cannot be read: the author is told, nothing else changes.
    MessageBoxWatch boxes(QMessageBox::Ok);
    const QString missing = dir.filePath(QStringLiteral("none.dia"));
    // Returns false for a file that cannot be read, and raises one box naming it.
    QVERIFY(!e.window.OpenFile(missing));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.constFirst().contains(QDir::toNativeSeparators(missing)));
    QCOMPARE(e.code->toPlainText(), QStringLiteral("WAIT 4"));
    QCOMPARE(e.window.CurrentFile(), path);
}

void tst_EditorWindow::dropOpensScripts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("opens");

    QTest::newRow("upper-case .DIA") << "Drop.DIA" << true;
    QTest::newRow("text file") << "drop.txt" << false;
}

void tst_EditorWindow::dropOpensScripts()
{
    QFETCH(QString, fileName);
    QFETCH(bool, opens);

    const QString path = dir.filePath(fileName);
    QVERIFY(writeFile(path, "WAIT 3"));

    Editor e;
    e.code->setPlainText(QStringLiteral("WAIT 1"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag enter and drop go to the editor's viewport; a .dia drop then updates the window as
    // well.
    QCoreApplication::sendEvent(e.code->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e.code->viewport(), &drop);

    QCOMPARE(e.code->toPlainText(), opens ? QStringLiteral("WAIT 3") : QStringLiteral("WAIT 1"));
    // A refused drop leaves the window with no current file and Save off.
    QCOMPARE(e.window.CurrentFile(), opens ? path : QString());
    QCOMPARE(e.save->isEnabled(), opens);
    if (opens)
    {
        QCOMPARE(e.window.windowTitle(), path);
        QCOMPARE(e.player->Folder, dir.path());
    }
}

void tst_EditorWindow::closingAsksForUnsavedChanges_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("afterNew");
    // answer is a QMessageBox::StandardButton stored as int; NoButton means no box is expected. In
    // saveAs, "-" means a Save-as dialog appears and is cancelled.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("saveAs"); // answer to the Save as dialog; empty: none expected
    QTest::addColumn<bool>("closes");
    // fileAfter is what close.dia holds afterwards.
    QTest::addColumn<QByteArray>("fileAfter");

    const int none = QMessageBox::NoButton;
    // Unedited, the window closes without a box.
    QTest::newRow("nothing edited") << false << false << none << QString() << true << QByteArray("WAIT 1");
    QTest::newRow("cancel") << true << false << int(QMessageBox::Cancel) << QString() << false
                            << QByteArray("WAIT 1");
    QTest::newRow("discard") << true << false << int(QMessageBox::Discard) << QString() << true
                             << QByteArray("WAIT 1");
    // Save writes the typed X into close.dia before closing.
    QTest::newRow("save") << true << false << int(QMessageBox::Save) << QString() << true
                          << QByteArray("WAIT 1X");
    // New keeps the old name but turns Save off: the new text must not replace that file.
    QTest::newRow("save after New, name given")
        << true << true << int(QMessageBox::Save) << "fresh.dia" << true << QByteArray("WAIT 1");
    // The cancelled Save-as dialog keeps the window open and writes nothing.
    QTest::newRow("save after New, dialog cancelled")
        << true << true << int(QMessageBox::Save) << "-" << false << QByteArray("WAIT 1");
}

void tst_EditorWindow::closingAsksForUnsavedChanges()
{
    QFETCH(bool, edited);
    QFETCH(bool, afterNew);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, closes);
    QFETCH(QByteArray, fileAfter);

    const QString path = dir.filePath(QStringLiteral("close.dia"));
    QVERIFY(writeFile(path, "WAIT 1"));
    Editor e;
    e.window.show();
    // Opening close.dia through the dialog makes it the current file with Save on.
    answerFileDialog(path);
    e.window.on_action_ffnen_triggered();
    if (afterNew)
        e.window.on_actionNeu_triggered();
    if (edited)
    {
        e.code->moveCursor(QTextCursor::End);
        // Typing X at the end marks the document modified. The box answer is armed only here,
        // since unedited cases expect no box.
        QTest::keyClicks(e.code, QStringLiteral("X"));
        answerMessageBox(QMessageBox::StandardButton(answer));
    }
    // "-" and empty both give no new path, but "-" still arms a cancelling dialog answer below,
    // while empty arms nothing.
    const QString newPath = saveAs == "-" || saveAs.isEmpty() ? QString() : dir.filePath(saveAs);
    if (!saveAs.isEmpty())
        answerFileDialog(newPath);
    // close returns whether the window agreed to close.
    QCOMPARE(e.window.close(), closes);
    QCOMPARE(readAll(path), fileAfter);
    // After New the text is only the typed X, so that is what the new file holds.
    if (!newPath.isEmpty())
        QCOMPARE(readAll(newPath), QByteArray("X"));
}

void tst_EditorWindow::unsavedEditsAreSettledFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn"); // the text is replaced, or the window closes
    QTest::addColumn<QByteArray>("fileAfter");

    // Every action meets the same four cases; goesOn is false only for Cancel.
    for (const char* action : {"New", "Open", "Drop", "Close"})
    {
        QTest::addRow("%s, nothing edited", action)
            << action << false << int(QMessageBox::NoButton) << true << QByteArray("WAIT 1");
        QTest::addRow("%s, cancel", action)
            << action << true << int(QMessageBox::Cancel) << false << QByteArray("WAIT 1");
        QTest::addRow("%s, discard", action)
            << action << true << int(QMessageBox::Discard) << true << QByteArray("WAIT 1");
        QTest::addRow("%s, save", action)
            << action << true << int(QMessageBox::Save) << true << QByteArray("WAIT 1X");
    }
}

void tst_EditorWindow::unsavedEditsAreSettledFirst()
{
    QFETCH(QString, action);
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QFETCH(QByteArray, fileAfter);

    const QString path = dir.filePath(QStringLiteral("settle.dia"));
    const QString other = dir.filePath(QStringLiteral("other.dia"));
    QVERIFY(writeFile(path, "WAIT 1"));
    QVERIFY(writeFile(other, "WAIT 2"));
    Editor e;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    QVERIFY(e.window.OpenFile(path));
    if (edited)
    {
        e.code->moveCursor(QTextCursor::End);
        QTest::keyClicks(e.code, QStringLiteral("X"));
    }

    // The watch answers any box, so in unedited cases an empty text list shows that no box came.
    MessageBoxWatch boxes{QMessageBox::StandardButton(answer)};
    bool closed = false;
    if (action == "New")
        e.window.on_actionNeu_triggered();
    else if (action == "Open")
    {
        // The file dialog is answered only when the box lets Open go on; after Cancel it never
        // opens.
        if (goesOn)
            answerFileDialog(other);
        e.window.on_action_ffnen_triggered();
    }
    else if (action == "Drop")
    {
        // Delivered to the editor's viewport like a user's drag.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.code->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.code->viewport(), &drop);
    }
    else
        closed = e.window.close();

    // Exactly one box when the text was edited, none otherwise.
    QCOMPARE(boxes.texts.size(), edited ? 1 : 0);
    QCOMPARE(readAll(path), fileAfter);
    if (action == "Close")
    {
        QCOMPARE(closed, goesOn);
        return;
    }
    // Expected state: the old text and file when the action was stopped; empty text under the old
    // name after New; other.dia and its text after Open or Drop.
    QString text = edited ? QStringLiteral("WAIT 1X") : QStringLiteral("WAIT 1");
    QString file = path;
    if (goesOn && action == "New")
        text.clear();
    else if (goesOn)
    {
        text = QStringLiteral("WAIT 2");
        file = other;
    }
    QCOMPARE(e.code->toPlainText(), text);
    QCOMPARE(e.window.CurrentFile(), file);
}

void tst_EditorWindow::variablesShowWhatTheTickLeft()
{
    Editor e;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    // Every category box is checked, so system names such as $HIT_X are listed as well.
    for (QCheckBox* box : e.window.findChildren<QCheckBox*>())
        box->setChecked(true);
    // WAIT 60 holds the run after $A is set.
    e.code->setPlainText(QStringLiteral("$A = 1\nWAIT 60"));
    QTest::mouseClick(e.play, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Variables::Contains(QStringLiteral("$A")), Patience);
    // Shown by the tick that ran the line, not one tick later.
    QVERIFY(e.shownNames().contains(QStringLiteral("$A")));

    // A value that changed while the run waits shows when it is paused.
    Variables::Set(QStringLiteral("$LATE"), 2500);
    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(!e.running());
    QVERIFY(e.shownNames().contains(QStringLiteral("$LATE")));

    // A shot while paused shows its hit at once.
    QTest::mouseClick(e.window.findChild<ImageLabel*>("labelImage"), Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, 40));
    // The click at (30, 40) on the display sets $HIT_X, which the table shows in whole units as
    // 30.
    const int row = e.shownNames().indexOf(QStringLiteral("$HIT_X"));
    QVERIFY(row >= 0);
    QCOMPARE(e.table->item(row, 1)->text(), QStringLiteral("30"));
    // Stop ends the WAIT 60 run so it does not outlive the test.
    QTest::mouseClick(e.stop, Qt::LeftButton);
}

void tst_EditorWindow::pauseInTheLastWaitResumesIt()
{
    Editor e;
    e.code->setPlainText(QStringLiteral("$A = 1\nWAIT 60"));
    QSignalSpy ended(e.player, &SlideshowPlayer::PlayingEnded);
    QTest::mouseClick(e.play, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Variables::Contains(QStringLiteral("$A")), Patience);
    // A new run would clear this.
    Variables::Set(QStringLiteral("$KEPT"), 7000);

    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(!e.running());
    QVERIFY(e.locked());
    QCOMPARE(e.code->markedLine, -1); // nothing left to run but the wait
    QTest::mouseClick(e.play, Qt::LeftButton);
    QVERIFY(e.running());
    QVERIFY(Variables::Contains(QStringLiteral("$KEPT")));
    // The resumed WAIT keeps its remaining time, near 60000 ms, rather than restarting or dropping
    // it. QVERIFY2 prints the remaining time if the check does not hold.
    QVERIFY2(e.player->PlayTimer.remainingTime() > 30000,
             qPrintable(QString::number(e.player->PlayTimer.remainingTime())));

    // The rest of the wait cut short: the run ends as it would have, without starting over.
    QTest::mouseClick(e.play, Qt::LeftButton);
    // Set while paused, so the resume takes 10 ms as what is left of the wait.
    e.player->RemainingMs = 10;
    QTest::mouseClick(e.play, Qt::LeftButton);
    // The run then ends as normal: PlayingEnded once, line -1, the store kept, the editor free and
    // no error text.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, Patience);
    QCOMPARE(e.line(), -1);
    QVERIFY(Variables::Contains(QStringLiteral("$KEPT")));
    QVERIFY(!e.locked());
    QVERIFY(e.play->isEnabled());
    QVERIFY(e.errors->toPlainText().isEmpty());
}

void tst_EditorWindow::stoppedRunNamesItsLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("stepping");
    QTest::addColumn<int>("line");           // 1-based
    QTest::addColumn<QString>("engineSays"); // empty: the engine reports nothing

    // ENDIF followed by a note, and OPEN or SOUND given a number, stop the run. The engine writes
    // nothing for these, so the window's own line is the only error text.
    QTest::newRow("ENDIF with a note, played") << "IF 1\nENDIF # note" << false << 2 << QString();
    QTest::newRow("ENDIF with a note, stepped") << "IF 1\nENDIF # note" << true << 2 << QString();
    QTest::newRow("OPEN of a number") << "$A = 1\nOPEN 1\n$B = 2" << false << 2 << QString();
    QTest::newRow("SOUND of a number") << "SOUND 5" << false << 1 << QString();
    // When the engine does report, its message comes first and the window's line follows.
    QTest::newRow("engine message kept")
        << "$A = 1\nGOTO :nowhere" << false << 2 << "ERROR in Line 2: Marker not Found: \":nowhere\"";
}

void tst_EditorWindow::stoppedRunNamesItsLine()
{
    QFETCH(QString, script);
    QFETCH(bool, stepping);
    QFETCH(int, line);
    QFETCH(QString, engineSays);

    Editor e;
    e.code->setPlainText(script);
    QSignalSpy ended(e.player, &SlideshowPlayer::PlayingEnded);
    if (stepping)
        for (int press = 0; press <= line; ++press)
            QTest::mouseClick(e.step, Qt::LeftButton);
    else
        QTest::mouseClick(e.play, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, Patience);
    QCOMPARE(e.line(), line - 1);

    const QString lineText = script.split('\n').at(line - 1);
    QString expected = QStringLiteral("Run stopped in Line %1: %2\n").arg(line).arg(lineText);
    if (!engineSays.isEmpty())
        expected.prepend(engineSays + "\n");
    QCOMPARE(e.errors->toPlainText(), expected);
    // LastErrorLine gives the stopping line, one-based.
    QCOMPARE(e.window.LastErrorLine(), line);
}

void tst_EditorWindow::textReplacedWhilePaused()
{
    const QString shorter = dir.filePath(QStringLiteral("shorter.dia"));
    QVERIFY(writeFile(shorter, "WAIT 2"));
    Editor e;
    e.code->setPlainText(QStringLiteral("WAIT 1\nWAIT 1\nWAIT 1\nWAIT 1"));
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(e.step, Qt::LeftButton);
    QCOMPARE(e.code->markedLine, 2);

    // The run goes on in the old script; the new text has no line to mark.
    QVERIFY(e.window.OpenFile(shorter));
    QTest::mouseClick(e.step, Qt::LeftButton);
    QCOMPARE(e.line(), 3);
    QCOMPARE(e.code->markedLine, -1);
    QVERIFY(e.code->extraSelections().isEmpty());
}

void tst_EditorWindow::overlayTextFollowsTheWindow()
{
    Editor e;
    // Placed first so the later move to (60, 40) is a real change.
    e.window.move(10, 10);
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    e.code->setPlainText(QStringLiteral("PRINT \"Hello\"\nWAIT 5"));
    // Two presses: load, then run the PRINT, which shows the overlay label.
    QTest::mouseClick(e.step, Qt::LeftButton);
    QTest::mouseClick(e.step, Qt::LeftButton);
    QLabel* text = e.player->TextLabel;
    QTRY_VERIFY_WITH_TIMEOUT(text->isVisible(), Patience);
    auto* display = e.window.findChild<ImageLabel*>("labelImage");
    // The label's pos equals the display's global origin, so the label is placed in screen
    // coordinates over the display's top-left corner.
    QCOMPARE(text->pos(), display->mapToGlobal(QPoint(0, 0)));

    const QPoint before = text->pos();
    e.window.move(60, 40);
    // A move may reach the window system later, so the test first waits for the display to have
    // moved and then for the label to follow.
    QTRY_VERIFY_WITH_TIMEOUT(display->mapToGlobal(QPoint(0, 0)) != before, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(text->pos(), display->mapToGlobal(QPoint(0, 0)), Patience);
}

void tst_EditorWindow::leftClickIsAShot_data()
{
    QTest::addColumn<bool>("onText");
    // button is a Qt::MouseButton stored as int.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shots");

    // A left click counts as a shot, also on the overlay text above the picture; a right click
    // does not.
    QTest::newRow("left on the picture") << false << int(Qt::LeftButton) << 1;
    QTest::newRow("right on the picture") << false << int(Qt::RightButton) << 0;
    QTest::newRow("left on the overlay text") << true << int(Qt::LeftButton) << 1;
}

void tst_EditorWindow::leftClickIsAShot()
{
    QFETCH(bool, onText);
    QFETCH(int, button);
    QFETCH(int, shots);

    Editor e;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    QWidget* target = e.window.findChild<ImageLabel*>("labelImage");
    QPoint at(30, 40);
    if (onText)
    {
        // Stepped up to the PRINT, the text lies at display point (10, 20).
        e.code->setPlainText(QStringLiteral("$TEXT_X = 10\n$TEXT_Y = 20\nPRINT \"Hit me\"\nWAIT 5"));
        // Four presses: load, then the two assignments and the PRINT.
        for (int press = 0; press < 4; ++press)
            QTest::mouseClick(e.step, Qt::LeftButton);
        target = e.player->TextLabel;
        QTRY_VERIFY_WITH_TIMEOUT(target->isVisible(), Patience);
        // (20, 5) inside the label placed at display (10, 20) is display point (30, 25).
        at = QPoint(20, 5);
    }
    QTest::mouseClick(target, Qt::MouseButton(button), Qt::NoModifier, at);

    // Each shot adds 1000 to $SHOT_COUNT, one unit in thousandths; after the right click it reads
    // 0.
    QCOMPARE(Variables::Value(QStringLiteral("$SHOT_COUNT")), shots * 1000);
    if (shots)
    {
        // Hits are stored in display coordinates, so a click on the label gives the same $HIT_X as
        // a click at 30 on the picture.
        QCOMPARE(Variables::Value(QStringLiteral("$HIT_X")), 30000);
        QCOMPARE(Variables::Value(QStringLiteral("$HIT_Y")), onText ? 25000 : 40000);
    }
}

QTEST_MAIN(tst_EditorWindow)
#include "tst_EditorWindow.moc"
