/*
 * Checks that the highlighter gives each kind of token the expected colour on a single-line
 * document. Each row of colours_data pairs a line with the spans it expects. colours() loads that
 * line into a fresh QTextDocument and reruns highlighting. It then looks up every character of
 * each span through formatAt, which searches the block layout's format ranges. A separate test
 * builds a line three times MaxColouredLength long and checks that colouring stops just before
 * that limit. A Lexer is created once before any test runs and is kept for the whole run.
 */
#include "GCodeSyntaxHighlighter.h"
#include "Lexer.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// One expected run of equally formatted characters; an invalid colour means
// "left in the normal format".
struct Span
{
    // start and length count characters within the block, in the same units as the start and
    // length of QTextLayout::FormatRange.
    int start;
    int length;
    QColor colour;
};
// The declaration lets QTest::addColumn and QFETCH carry a QVector<Span> as a data column.
Q_DECLARE_METATYPE(QVector<Span>)

class tst_GCodeSyntaxHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colours_data();
    void colours();
    void longLinesColouredOnlyAtTheirStart();

private:
    // The format the highlighter gave the character at pos, or none.
    static bool formatAt(const QTextBlock& block, int pos, QTextCharFormat* format)
    {
        // This is a linear scan in which the first range covering pos wins; when none covers it,
        // the result is false and *format is left unchanged.
        const QVector<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange& range : ranges)
            if (pos >= range.start && pos < range.start + range.length)
            {
                *format = range.format;
                return true;
            }
        return false;
    }

    // Holding the lexer here keeps it alive from initTestCase until the test object is destroyed.
    std::unique_ptr<Lexer> lexer;
};

void tst_GCodeSyntaxHighlighter::initTestCase()
{
    // The token table is filled by the engine's constructor.
    lexer = std::make_unique<Lexer>();
}

void tst_GCodeSyntaxHighlighter::colours_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVector<Span>>("spans");

    // A default-constructed QColor, as in plain, is invalid, and colours() reads that as "must not
    // be bold".
    const QColor keyword(127, 0, 255);
    const QColor string(255, 128, 0);
    const QColor plain;

    // The minus sign takes the operator colour on its own rather than joining the number, just as
    // it does in "3-2".
    QTest::newRow("minus before number") << "-5" << QVector<Span>{{0, 1, Qt::red}, {1, 1, Qt::darkMagenta}};
    QTest::newRow("variable with digits") << "$A1" << QVector<Span>{{0, 3, Qt::blue}};
    QTest::newRow("ENDIF is not IF") << "ENDIF" << QVector<Span>{{0, 5, Qt::darkCyan}};
    QTest::newRow("comment inside a string")
        << "PRINT \"IF #1\""
        << QVector<Span>{{0, 5, keyword}, {5, 1, plain}, {6, 4, string}, {10, 3, Qt::gray}};
    QTest::newRow("variable hides keywords") << "$ORDER" << QVector<Span>{{0, 6, Qt::blue}};
    QTest::newRow("keyword inside a word") << "ORDER" << QVector<Span>{{0, 2, Qt::darkGreen}, {2, 3, plain}};
    QTest::newRow("subtraction") << "3-2"
                                 << QVector<Span>{
                                        {0, 1, Qt::darkMagenta}, {1, 1, Qt::red}, {2, 1, Qt::darkMagenta}};
    // The offsets are $X at 0–1, += at 3–4 and 1,5 at 6–8, so the comma belongs to the number; the
    // spaces at 2 and 5 are not checked.
    QTest::newRow("compound assignment")
        << "$X += 1,5" << QVector<Span>{{0, 2, Qt::blue}, {3, 2, Qt::red}, {6, 3, Qt::darkMagenta}};
    // The offsets are IF 0–1, $A 3–4, >= 6–7, 2 at 9, GOTO 11–14 and :end 16–19, so the marker
    // shares the keyword colour darkCyan.
    QTest::newRow("comparison and marker")
        << "IF $A >= 2 GOTO :end"
        << QVector<Span>{{0, 2, Qt::darkCyan},    {3, 2, Qt::blue},      {6, 2, Qt::darkGreen},
                         {9, 1, Qt::darkMagenta}, {11, 4, Qt::darkCyan}, {16, 4, Qt::darkCyan}};
    QTest::newRow("whole-line comment") << "# OPEN \"x\"" << QVector<Span>{{0, 10, Qt::gray}};
    QTest::newRow("lower case stays plain")
        << "wait 1" << QVector<Span>{{0, 5, plain}, {5, 1, Qt::darkMagenta}};
    QTest::newRow("escaped quote stays in the string") << "\"a\\\"b\"" << QVector<Span>{{0, 6, string}};
    // With no spans the loop checks nothing, so this row passes as long as highlighting an empty
    // block completes.
    QTest::newRow("empty line") << "" << QVector<Span>{};
}

void tst_GCodeSyntaxHighlighter::colours()
{
    QFETCH(QString, line);
    QFETCH(QVector<Span>, spans);

    QTextDocument document;
    auto* highlighter = new GCodeSyntaxHighlighter(&document);
    document.setPlainText(line);
    // rehighlight reapplies highlighting to the whole document, so the layout's formats are
    // current when they are read below.
    highlighter->rehighlight();
    const QTextBlock block = document.firstBlock();

    for (const Span& span : spans)
        for (int pos = span.start; pos < span.start + span.length; ++pos)
        {
            QTextCharFormat format;
            const bool formatted = formatAt(block, pos, &format);
            const QByteArray where = QByteArray("at ") + QByteArray::number(pos);
            if (!span.colour.isValid())
            {
                // A plain character passes either with no format range or with a range that is not
                // bold, so plain is judged by weight alone.
                QVERIFY2(!formatted || format.fontWeight() != QFont::Bold, where);
                continue;
            }
            QVERIFY2(formatted, where);
            // Every coloured span must also be bold, not just the right colour.
            QCOMPARE(format.fontWeight(), int(QFont::Bold));
            QVERIFY2(format.foreground().color() == span.colour,
                     where + " got " + format.foreground().color().name().toLatin1() + " want " +
                         span.colour.name().toLatin1());
        }
}

void tst_GCodeSyntaxHighlighter::longLinesColouredOnlyAtTheirStart()
{
    // Every seventh character starts a WAIT; the line is three times the coloured length.
    const int limit = GCodeSyntaxHighlighter::MaxColouredLength;
    // With a limit of 100, for example, 3*100/7+1 gives 43 repetitions, a line of 301 characters,
    // which is at least three times the limit.
    const QString line = QStringLiteral("WAIT 1 ").repeated(3 * limit / 7 + 1);
    QTextDocument document;
    auto* highlighter = new GCodeSyntaxHighlighter(&document);
    document.setPlainText(line);
    highlighter->rehighlight();
    const QTextBlock block = document.firstBlock();

    int lastColoured = -1;
    // lastColoured ends as the highest index covered by any range, or -1 if there are no ranges.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        lastColoured = qMax(lastColoured, range.start + range.length - 1);
    // The last coloured character must lie within the final seven before the limit, which is one
    // repetition of "WAIT 1 ", and never at or past it.
    QVERIFY2(lastColoured >= limit - 7 && lastColoured < limit, qPrintable(QString::number(lastColoured)));

    QTextCharFormat format;
    QVERIFY(formatAt(block, 0, &format));
    QCOMPARE(format.foreground().color(), QColor(127, 0, 255));
    // limit + 7 lies past the limit, so that character must be unformatted or not bold.
    QVERIFY(!formatAt(block, limit + 7, &format) || format.fontWeight() != QFont::Bold);

    // A line at the limit is coloured to its end.
    document.setPlainText(line.left(limit));
    // The line is now cut to exactly the limit and highlighted again on the same highlighter.
    highlighter->rehighlight();
    lastColoured = -1;
    for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats())
        lastColoured = qMax(lastColoured, range.start + range.length - 1);
    QVERIFY(lastColoured >= limit - 7);
}

QTEST_MAIN(tst_GCodeSyntaxHighlighter)
#include "tst_GCodeSyntaxHighlighter.moc"
