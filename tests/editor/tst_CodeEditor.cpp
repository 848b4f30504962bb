#include "CodeEditor.h"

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

private:
    static int viewportLeft(CodeEditor& editor)
    {
        return editor.viewport()->geometry().left() - editor.contentsRect().left();
    }
};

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

    const int expected = digits * QFontMetrics(editor.font()).horizontalAdvance(QLatin1Char('9')) + 20;
    QCOMPARE(editor.lineNumberWidth(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(viewportLeft(editor), expected, 5000);

    QWidget* numberArea = nullptr;
    for (QWidget* child : editor.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->inherits("LineNumberArea"))
            numberArea = child;
    QVERIFY(numberArea);
    QCOMPARE(numberArea->sizeHint(), QSize(expected, 0));
    QCOMPARE(numberArea->width(), expected);
}

void tst_CodeEditor::markStaysOnItsLine()
{
    CodeEditor editor;
    editor.setPlainText(QStringLiteral("$A = 1\n$B = 2\nWAIT 1\n$C = 3"));
    QVERIFY(editor.extraSelections().isEmpty());

    editor.markColor = QColor(255, 128, 128);
    editor.markedLine = 2;
    editor.highlightCurrentLine();
    QCOMPARE(editor.extraSelections().size(), 1);
    QTextEdit::ExtraSelection mark = editor.extraSelections().constFirst();
    QCOMPARE(mark.cursor.blockNumber(), 2);
    QVERIFY(!mark.cursor.hasSelection());
    QCOMPARE(mark.format.background().color(), QColor(255, 128, 128));
    QVERIFY(mark.format.property(QTextFormat::FullWidthSelection).toBool());

    // Moving the text cursor repaints the mark but never moves it.
    QTextCursor cursor(editor.document()->findBlockByNumber(0));
    editor.setTextCursor(cursor);
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(editor.extraSelections().constFirst().cursor.blockNumber(), 2);

    editor.markedLine = -1;
    editor.highlightCurrentLine();
    QVERIFY(editor.extraSelections().isEmpty());
}

void tst_CodeEditor::drop_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("withText");

    const QString before = QStringLiteral("PRINT \"before\"");
    QTest::newRow("upper-case .DIA") << "Show.DIA" << QByteArray("OPEN \"a.png\"\nWAIT 1\n") << true << true
                                     << "OPEN \"a.png\"\nWAIT 1\n"
                                     << false;
    QTest::newRow("stops at a zero byte")
        << "z.dia" << QByteArray("WAIT 1\0garbage", 14) << true << true << "WAIT 1" << false;
    const QByteArray utf8("PRINT \"Gr\xc3\xb6\xc3\x9f"
                          "e\"");
    QTest::newRow("UTF-8 text") << "u.dia" << utf8 << true << true << QString::fromUtf8(utf8) << false;
    QTest::newRow("text file is not opened")
        << "notes.txt" << QByteArray("hello") << true << false << before << false;
    QTest::newRow("missing .dia") << "gone.dia" << QByteArray() << false << false << before << false;
    // File managers offer the address as text too; it must not end up in the script.
    QTest::newRow("file manager drag of a .dia")
        << "fm.dia" << QByteArray("WAIT 2") << true << true << "WAIT 2" << true;
    QTest::newRow("file manager drag of a text file")
        << "fm.txt" << QByteArray("hello") << true << false << before << true;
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

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (createFile)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    CodeEditor editor;
    editor.setPlainText(QStringLiteral("PRINT \"before\""));
    QSignalSpy opened(&editor, &CodeEditor::OpenedFile);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    if (withText)
        data.setText(QUrl::fromLocalFile(path).toString());
    // A drop reaches only the widget that accepted the drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.viewport(), &drop);

    QCOMPARE(editor.toPlainText(), expectedText);
    QCOMPARE(opened.count(), loads ? 1 : 0);
    if (loads)
    {
        QCOMPARE(opened.constFirst().constFirst().toString(), path);
        QVERIFY(!editor.document()->isModified());
    }
}

QTEST_MAIN(tst_CodeEditor)
#include "tst_CodeEditor.moc"
