/*
 * Drives a CodeEditor on its own, without a main window, through Qt Test data-driven cases. The
 * cases cover the line-number gutter width, the mark kept in markedLine and markColor, loading a
 * dropped script file, and turning soft line breaks into real lines. Each test builds its own
 * editor, so no state carries between cases, and QFETCH reads the columns that the matching _data
 * function added. Two helpers read the editor from outside: blockTexts lists the text of each
 * block, and viewportLeft measures where the viewport starts, which is where the gutter ends.
 */
#include "CodeEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

class tst_CodeEditor : public QObject
{
    Q_OBJECT

private slots:
    void gutterFollowsDigitCount_data();
    void gutterFollowsDigitCount();
    void markStaysOnItsLine();
    void drop_data();
    void drop();
    void softLineBreaksBecomeLines_data();
    void softLineBreaksBecomeLines();
    void markPastTheEndShowsNothing();

private:
    // Walks the blocks from first to last and gives one string per block, so a soft line separator
    // inside a block shows up as one entry rather than two.
    static QStringList blockTexts(const CodeEditor& editor)
    {
        QStringList texts;
        for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next())
            texts << block.text();
        return texts;
    }
    // The viewport's left edge minus the content rectangle's left edge is the left margin kept for
    // the gutter. With a 3-digit gutter it should equal three advances of '9' plus 20.
    static int viewportLeft(CodeEditor& editor)
    {
        return editor.viewport()->geometry().left() - editor.contentsRect().left();
    }
};

// Line counts sit on either side of each digit boundary. A document with no text still has one
// block, so it needs one digit.
void tst_CodeEditor::gutterFollowsDigitCount_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");

    QTest::newRow("empty document") << 1 << 1;
    QTest::newRow("9 lines") << 9 << 1;
    QTest::newRow("10 lines") << 10 << 2;
    QTest::newRow("99 lines") << 99 << 2;
    QTest::newRow("100 lines") << 100 << 3;
}

void tst_CodeEditor::gutterFollowsDigitCount()
{
    QFETCH(int, lines);
    QFETCH(int, digits);

    CodeEditor editor;
    editor.setFont(QFont(QStringLiteral("Courier New"), 12));
    editor.resize(400, 300);
    // Shown and exposed so the viewport has real geometry to measure.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("WAIT %1").arg(i);
    // Typed line by line, so the width must follow block-count changes, not a resize.
    editor.setPlainText(text.first());
    for (int i = 1; i < lines; ++i)
        editor.appendPlainText(text.at(i));
    QCOMPARE(editor.blockCount(), lines);

    // Worked case: 100 lines gives 3 digits, so the expected width is three advances of '9' plus
    // 20 pixels.
    const int expected = digits * QFontMetrics(editor.font()).horizontalAdvance(QLatin1Char('9')) + 20;
    QCOMPARE(editor.lineNumberWidth(), expected);
    // The margin may be applied after a queued update, so it is polled for up to 5 seconds instead
    // of being read once.
    QTRY_COMPARE_WITH_TIMEOUT(viewportLeft(editor), expected, 5000);

    QWidget* numberArea = nullptr;
    // The gutter is found by class name among direct children only. If several matched, the last
    // one would be kept.
    for (QWidget* child : editor.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->inherits("LineNumberArea"))
            numberArea = child;
    QVERIFY(numberArea);
    // The size hint carries only the width; its height is 0.
    QCOMPARE(numberArea->sizeHint(), QSize(expected, 0));
    QCOMPARE(numberArea->width(), expected);
}

void tst_CodeEditor::markStaysOnItsLine()
{
    CodeEditor editor;
    // Four blocks. markedLine is zero-based, so 2 is the WAIT 1 line.
    editor.setPlainText(QStringLiteral("$A = 1\n$B = 2\nWAIT 1\n$C = 3"));
    // Before any mark is set, the editor holds no extra selection.
    QVERIFY(editor.extraSelections().isEmpty());

    editor.markColor = QColor(255, 128, 128);
    editor.markedLine = 2;
    // The fields are set first and then highlightCurrentLine is called explicitly; it rebuilds the
    // extra selections from them.
    editor.highlightCurrentLine();
    QCOMPARE(editor.extraSelections().size(), 1);
    QTextEdit::ExtraSelection mark = editor.extraSelections().constFirst();
    QCOMPARE(mark.cursor.blockNumber(), 2);
    // The mark is a full-width line highlight with an empty cursor rather than a text selection,
    // so it covers the whole row whatever the line's length.
    QVERIFY(!mark.cursor.hasSelection());
    QCOMPARE(mark.format.background().color(), QColor(255, 128, 128));
    QVERIFY(mark.format.property(QTextFormat::FullWidthSelection).toBool());

    // Moving the text cursor repaints the mark but never moves it.
    QTextCursor cursor(editor.document()->findBlockByNumber(0));
    editor.setTextCursor(cursor);
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(editor.extraSelections().constFirst().cursor.blockNumber(), 2);

    // -1 means no mark, and the rebuild then leaves no extra selection at all.
    editor.markedLine = -1;
    editor.highlightCurrentLine();
    QVERIFY(editor.extraSelections().isEmpty());
}

void tst_CodeEditor::drop_data()
{
    // Columns: the file's name and bytes, whether it is written to disk at all, whether the editor
    // loads it, the text expected afterwards, and whether the drag also carries the file's URL as
    // plain text.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("withText");

    // Every case that does not load expects this starting text to stay untouched.
    const QString before = QStringLiteral("PRINT \"before\"");
    // The suffix check ignores case, so .DIA loads.
    QTest::newRow("upper-case .DIA") << "Show.DIA" << QByteArray("OPEN \"a.png\"\nWAIT 1\n") << true << true
                                     << "OPEN \"a.png\"\nWAIT 1\n"
                                     << false;
    // The explicit length of 14 keeps the zero byte and the bytes after it in the array. The load
    // keeps only what comes before the zero byte.
    QTest::newRow("stops at a zero byte")
        << "z.dia" << QByteArray("WAIT 1\0garbage", 14) << true << true << "WAIT 1" << false;
    const QByteArray utf8("PRINT \"Gr\xc3\xb6\xc3\x9f"
                          "e\"");
    // Bytes are decoded as UTF-8, so the expected text is the same bytes read through fromUtf8.
    QTest::newRow("UTF-8 text") << "u.dia" << utf8 << true << true << QString::fromUtf8(utf8) << false;
    QTest::newRow("text file is not opened")
        << "notes.txt" << QByteArray("hello") << true << false << before << false;
    // Never written to disk: dropping a .dia that cannot be read leaves the text as it was.
    QTest::newRow("missing .dia") << "gone.dia" << QByteArray() << false << false << before << false;
    // File managers offer the address as text too; it must not end up in the script.
    QTest::newRow("file manager drag of a .dia")
        << "fm.dia" << QByteArray("WAIT 2") << true << true << "WAIT 2" << true;
    // The URL offered as text is ignored here too, so a refused file leaves no address behind.
    QTest::newRow("file manager drag of a text file")
        << "fm.txt" << QByteArray("hello") << true << false << before << true;
    // Only the last suffix counts, so a name that merely contains .dia is refused.
    QTest::newRow("suffix only in the middle")
        << "a.dia.bak" << QByteArray("x") << true << false << before << false;
}

void tst_CodeEditor::drop()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, createFile);
    QFETCH(bool, loads);
    QFETCH(QString, expectedText);
    QFETCH(bool, withText);

    // Each case gets its own temporary folder, which is deleted when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (createFile)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when this block ends, so its bytes are on disk before the drop reads
        // them.
        file.write(content);
    }

    CodeEditor editor;
    editor.setPlainText(QStringLiteral("PRINT \"before\""));
    // Counts OpenedFile emissions. A loading drop should emit it once, with the path as its first
    // argument.
    QSignalSpy opened(&editor, &CodeEditor::OpenedFile);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    if (withText)
        data.setText(QUrl::fromLocalFile(path).toString());
    // A drop reaches only the widget that accepted the drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which is the widget a plain-text edit takes drag and drop events on.
    QCoreApplication::sendEvent(editor.viewport(), &enter);
    // If the editor refused the enter event, the drop below would prove nothing, so this is
    // checked first.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &drop);

    QCOMPARE(editor.toPlainText(), expectedText);
    QCOMPARE(opened.count(), loads ? 1 : 0);
    if (loads)
    {
        QCOMPARE(opened.constFirst().constFirst().toString(), path);
        // A freshly loaded file starts unmodified, as after opening rather than as after typing.
        QVERIFY(!editor.document()->isModified());
    }
}

void tst_CodeEditor::softLineBreaksBecomeLines_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("blocks");

    // Each starts from "ab" with the cursor between the two letters.
    QTest::newRow("Shift+Return") << "Shift+Return" << QStringList{"a", "b"};
    QTest::newRow("Shift+Enter on the keypad") << "Shift+Enter" << QStringList{"a", "b"};
    // The clipboard text (x, separator, y) goes in at the cursor between a and b, giving two
    // blocks: ax and yb.
    QTest::newRow("pasted soft break") << "paste" << QStringList{"ax", "yb"};
    // A dropped file replaces all the text, so only x and y remain.
    QTest::newRow("dropped file with a soft break") << "drop" << QStringList{"x", "y"};
    // Other keys keep their ways.
    QTest::newRow("Return") << "Return" << QStringList{"a", "b"};
    // Shift with a key other than Return or Enter is plain typing: a space goes in and no line is
    // made.
    QTest::newRow("Shift+Space") << "Shift+Space" << QStringList{"a b"};
}

void tst_CodeEditor::softLineBreaksBecomeLines()
{
    QFETCH(QString, how);
    QFETCH(QStringList, blocks);

    // x, a Unicode line separator, then y: the soft break a plain-text edit makes by default on
    // Shift+Return.
    const QString soft = QStringLiteral("x") + QChar(QChar::LineSeparator) + QStringLiteral("y");
    CodeEditor editor;
    editor.setPlainText(QStringLiteral("ab"));
    QTextCursor cursor = editor.textCursor();
    // Position 1 puts the cursor between a and b, so every input case acts at the same spot.
    // Keypad Enter below arrives as Key_Enter with KeypadModifier, a different key code from
    // Return.
    cursor.setPosition(1);
    editor.setTextCursor(cursor);

    if (how == "Shift+Return")
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    else if (how == "Shift+Enter")
        QTest::keyClick(&editor, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    else if (how == "Return")
        QTest::keyClick(&editor, Qt::Key_Return);
    else if (how == "Shift+Space")
        QTest::keyClick(&editor, Qt::Key_Space, Qt::ShiftModifier);
    else if (how == "paste")
    {
        // The clipboard is read back first, since a clipboard that did not take the text would
        // make the paste insert nothing.
        QApplication::clipboard()->setText(soft);
        QCOMPARE(QApplication::clipboard()->text(), soft);
        editor.paste();
    }
    else if (how == "drop")
    {
        // The temporary folder lives only inside this branch; the drop reads the file before the
        // folder is removed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("soft.dia"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(soft.toUtf8());
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor.viewport(), &drop);
    }

    QCOMPARE(blockTexts(editor), blocks);
    // toPlainText turns separators into newlines, so only the raw text shows whether a separator
    // is still stored inside a block.
    QVERIFY(!editor.document()->toRawText().contains(QChar(QChar::LineSeparator)));
}

void tst_CodeEditor::markPastTheEndShowsNothing()
{
    // The text may be replaced while a longer script is held further down.
    CodeEditor editor;
    // Two blocks, numbered 0 and 1.
    editor.setPlainText(QStringLiteral("WAIT 1\nWAIT 2"));
    editor.markColor = QColor(255, 255, 128);
    // 2 is just past the last block and 40 is far past it. Neither may produce a selection.
    for (const int line : {2, 40})
    {
        editor.markedLine = line;
        editor.highlightCurrentLine();
        QVERIFY(editor.extraSelections().isEmpty());
    }
    // 1 is the last existing block, so it is marked.
    editor.markedLine = 1;
    editor.highlightCurrentLine();
    QCOMPARE(editor.extraSelections().size(), 1);
}

QTEST_MAIN(tst_CodeEditor)
#include "tst_CodeEditor.moc"
