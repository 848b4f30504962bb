// Values, the fixed-point arithmetic and the evaluation of one line.

#include "Lexer.h"
#include "Variables.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <climits>

namespace
{
// Gathers argument number column of each recorded emission, as text, in emission order.
QStringList Column(const QSignalSpy& spy, int column)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(column).toString();
    return out;
}

// Builds a Number token directly, so TokenValue can be tested without the tokenizer.
Token NumberToken(const QString& text)
{
    Token t;
    t.Kind = TokenKind::Number;
    t.Text = text;
    return t;
}
} // namespace

class TestEvaluation : public QObject
{
    Q_OBJECT

private slots:
    // Variables is one shared store, and Qt runs init before every test function. Clearing it
    // stops values leaking between tests.
    void init() { Variables::Clear(); }

    void formatValue_data();
    void formatValue();
    void tokenValue_data();
    void tokenValue();
    void variableValue();
    void fixedPoint_data();
    void fixedPoint();
    void expression_data();
    void expression();
    void rand_data();
    void rand();
    void assignments_data();
    void assignments();
    void bareVariableCreatesSilently();
    void failedLineKeepsEarlierAssignments();
    void tooManyTokens();
    void bracketScanMatchesPlainReading();
};

// Values are thousandths, printed with three decimals unless whole: 1500 gives "1.500", -2000
// gives "-2", and INT_MIN gives "-2147483.648".
void TestEvaluation::formatValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("trailing zeros kept") << 1500 << "1.500";
    QTest::newRow("below one") << 50 << "0.050";
    QTest::newRow("whole negative") << -2000 << "-2";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("smallest step below zero") << -1 << "-0.001";
    QTest::newRow("largest") << INT_MAX << "2147483.647";
    QTest::newRow("most negative") << INT_MIN << "-2147483.648";
}

void TestEvaluation::formatValue()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(Lexer::FormatValue(value), text);
}

void TestEvaluation::tokenValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // Either '.' or ',' separates the fraction. The fraction is padded or cut to three digits:
    // "1.05" gives 1050 and "1.2345" gives 1234. A bad fraction keeps the whole part, and text
    // that is not a number gives 0.
    QTest::newRow("point") << "1.5" << 1500;
    QTest::newRow("comma") << "1,5" << 1500;
    QTest::newRow("padded") << "1.05" << 1050;
    QTest::newRow("cut") << "1.2345" << 1234;
    QTest::newRow("trailing point") << "1." << 1000;
    QTest::newRow("negative") << "-3.500" << -3500;
    QTest::newRow("whole") << "42" << 42000;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("bad fraction") << "2.x" << 2000;
    QTest::newRow("most negative") << "-2147483.648" << INT_MIN;
    // Beyond the value range literals wrap as 32-bit two's complement.
    QTest::newRow("wraps") << "4294968" << 704;
    // Digit by digit modulo 2^32, whatever the length.
    const QString huge = QStringLiteral("99999999999999999999999");
    // Unsigned arithmetic wraps modulo 2^32, reproducing the expected wrap of every digit step and
    // of the final ×1000.
    uint32_t hugeValue = 0;
    for (const QChar c : huge)
        hugeValue = hugeValue * 10u + uint32_t(c.unicode() - '0');
    QTest::newRow("huge") << huge << int(hugeValue * 1000u);
}

void TestEvaluation::tokenValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Lexer::TokenValue(NumberToken(text)), value);
}

// Reading an unknown variable gives 0 without creating it. A String token gives 0 even when its
// text is a number.
void TestEvaluation::variableValue()
{
    Token t;
    t.Kind = TokenKind::Variable;
    t.Text = QStringLiteral("$NEVER");
    QCOMPARE(Lexer::TokenValue(t), 0);
    QVERIFY(!Variables::Contains(QStringLiteral("$NEVER"))); // reading creates nothing
    Variables::Set(QStringLiteral("$SET"), -250);
    t.Text = QStringLiteral("$SET");
    QCOMPARE(Lexer::TokenValue(t), -250);
    t.Text = QStringLiteral("$set"); // names are case-sensitive
    QCOMPARE(Lexer::TokenValue(t), 0);

    Token other;
    other.Kind = TokenKind::String;
    other.Text = QStringLiteral("12");
    QCOMPARE(Lexer::TokenValue(other), 0);
}

void TestEvaluation::fixedPoint_data()
{
    QTest::addColumn<bool>("multiply");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("result");

    // MulFixed computes a × b / 1000, rounded: 1500 × 1500 / 1000 = 2250, and 1 × 500 / 1000 = 0.5
    // rounds up to 1. Results clamp to ±2000000000. For example, 2000000 × 2000000 / 1000 = 4e9
    // becomes 2e9, and INT_MIN × INT_MIN, being positive, also becomes 2e9.
    QTest::newRow("mul") << true << 1500 << 1500 << 2250;
    QTest::newRow("mul rounds half up") << true << 1 << 500 << 1;
    QTest::newRow("mul sign") << true << -1500 << 1500 << -2250;
    QTest::newRow("mul both negative") << true << -2000 << -3000 << 6000;
    QTest::newRow("mul clamps") << true << 2000000 << 2000000 << 2000000000;
    QTest::newRow("mul clamps negative") << true << INT_MIN << 2000 << -2000000000;
    QTest::newRow("mul extremes") << true << INT_MIN << INT_MIN << 2000000000;
    // DivFixed computes a × 1000 / b, rounded: 1000000 / 3000 = 333.3 gives 333, and 2000000 /
    // 3000 = 666.7 gives 667. A zero divisor gives +2e9, or -2e9 for a negative dividend.
    QTest::newRow("div") << false << 1000 << 3000 << 333;
    QTest::newRow("div rounds") << false << 2000 << 3000 << 667;
    QTest::newRow("div sign") << false << -7000 << 2000 << -3500;
    QTest::newRow("div by zero") << false << 5 << 0 << 2000000000;
    QTest::newRow("zero by zero") << false << 0 << 0 << 2000000000;
    QTest::newRow("negative by zero") << false << -1 << 0 << -2000000000;
    // No clamp: the 64-bit result is cut to 32 bits.
    QTest::newRow("div cut to 32 bits") << false << INT_MIN << 1 << 0;
    QTest::newRow("div extremes") << false << INT_MIN << -1 << 0;
}

void TestEvaluation::fixedPoint()
{
    QFETCH(bool, multiply);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, result);
    QCOMPARE(multiply ? Lexer::MulFixed(a, b) : Lexer::DivFixed(a, b), result);
}

void TestEvaluation::expression_data()
{
    // Each line runs as one step; PRINT shows what the expression gave.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stepResult");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("errors");

    // ok rows expect step result 0, exactly one PRINT output and no error. fails rows expect -1,
    // no output and the listed errors.
    auto ok = [](const char* name, const char* line, const char* value)
    {
        QTest::newRow(name) << QString::fromUtf8(line) << 0 << QStringList{QString::fromUtf8(value)}
                            << QStringList();
    };
    auto fails = [](const char* name, const char* line, const QStringList& errors)
    { QTest::newRow(name) << QString::fromUtf8(line) << -1 << QStringList() << errors; };
    const QString types = QStringLiteral("ERROR in Line 1: Wrong Paramters Types: ");

    ok("mul before plus", "PRINT 2 + 3 * 4", "14");
    ok("brackets first", "PRINT (2 + 3) * 4", "20");
    // The operators group from the right: 10 - (2 - 3) = 11, 8 / (4 / 2) = 4, 8 / (2 × 2) = 2 and
    // 10 - (2 + 3) = 5.
    ok("minus from the right", "PRINT 10 - 2 - 3", "11");
    ok("div from the right", "PRINT 8 / 4 / 2", "4");
    ok("mul before div", "PRINT 8 / 2 * 2", "2");
    ok("plus before minus", "PRINT 10 - 2 + 3", "5");
    ok("negative literal", "PRINT -5", "-5");
    ok("minus minus", "PRINT 2 - -1", "3");
    ok("bracketed negative", "PRINT 3 * (-2)", "-6");
    ok("third", "PRINT 1 / 3", "0.333");
    ok("two thirds", "PRINT 2 / 3", "0.667");
    ok("fraction product", "PRINT 1.5 * 1.5", "2.250");
    ok("negative quotient", "PRINT -7 / 2", "-3.500");
    // 2000 × 2000 = 4000000, which clamps at 2000000000 thousandths, printed as 2000000.
    ok("product clamped", "PRINT 2000 * 2000", "2000000");
    ok("division by zero", "PRINT 1 / 0", "2000000");
    ok("negative division by zero", "PRINT -1 / 0", "-2000000");
    ok("comparison before equality", "PRINT 1 < 2 == 1", "1");
    ok("comparisons", "PRINT (1 >= 2) + (2 <= 2) + (3 > 2) + (1 != 1)", "2");
    ok("and", "PRINT 1 AND 0", "0");
    ok("or", "PRINT 0 OR 0.001", "1");
    ok("text and number", "PRINT \"Score: \" + 12.5", "Score: 12.500");
    ok("text and text", "PRINT \"a\" + \"b\"", "ab");
    ok("number and text", "PRINT 1 + \"a\"", "1a");
    ok("text with line feed", "PRINT \"a\\nb\" + 1", "a\nb1");
    ok("single bracketed value", "PRINT (2 + 3) * 2", "10");
    // 2147484000 thousandths exceeds INT_MAX. Subtracting 2^32 gives -2147483296, printed as
    // -2147483.296.
    ok("sum wraps", "PRINT 2147483 + 1", "-2147483.296");
    ok("to the most negative", "PRINT 2147483.647 + 0.001", "-2147483.648");
    ok("negating the most negative", "PRINT -(2147483.647 + 0.001)", "-2147483.648");
    ok("difference wraps", "PRINT (-2147483) - 1", "2147483.296");
    ok("literal wraps", "PRINT 4294968", "0.704");
    // An empty pair is removed, leaving nothing to evaluate. The line ends with no output and no
    // error.
    QTest::newRow("empty pair") << "()" << 0 << QStringList() << QStringList();
    QTest::newRow("comment only") << "# note" << 0 << QStringList() << QStringList();

    // Written without brackets, the negative operand after '*' fails silently. The bracketed form
    // above succeeds.
    fails("mul next to minus", "PRINT 3 * -2", {});
    fails("text times number", "PRINT \"a\" * 2", {});
    fails("doubled brackets", "PRINT ((2 + 3)) * 2", {});
    // In "( ( ) )" the scan at index 0 sees ')' two tokens ahead and removes indexes 2 and 0,
    // leaving "( )". The scan then continues at index 1, meets ')', and ends with depth -1, hence
    // the brackets error.
    fails("nested empty pair", "(())", {"ERROR in Line 1: Number Of Brackets"});
    // At index 1 the pair around 5 is unwrapped, leaving "( 5 )". The scan continues at index 2
    // and never scores 5, so the first token, '(', is applied, hence the unknown-token error.
    fails("doubled single value", "((5))", {"ERROR: Unknown Token: ("});
    // The message lists the operands and the operator joined without spaces.
    fails("assign text", "$A = \"x\"", {types + "$A=x"});
    fails("compare text", "PRINT \"a\" < 1", {types + "a<1"});
    fails("negate text", "PRINT -\"a\"", {types + "-a"});
    fails("plus with keyword", "PRINT 1 + WAIT", {types + "1+WAIT"});
    fails("assign to number", "1 = 2", {types + "1=2"});
}

// A successful step leaves CurrentLine at -1. A failed one leaves it at 0, the line that failed.
void TestEvaluation::expression()
{
    QFETCH(QString, line);
    QFETCH(int, stepResult);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, errors);

    Lexer lexer;
    lexer.Load(line);
    QSignalSpy commands(&lexer, &Lexer::CommandParsed);
    QSignalSpy errorSpy(&lexer, &Lexer::ErrorOccured);
    QCOMPARE(lexer.Step(), stepResult);
    QCOMPARE(Column(commands, 1), printed);
    QCOMPARE(Column(errorSpy, 0), errors);
    QCOMPARE(lexer.CurrentLine, stepResult < 0 ? 0 : -1);
}

// RAND n draws an integer from 0 to n - 1, with n cut toward zero, so 2.9 gives 0 or 1.
void TestEvaluation::rand_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("die") << "PRINT RAND 6" << 0 << 5;
    QTest::newRow("die plus one") << "PRINT RAND 6 + 1" << 1 << 6;
    QTest::newRow("cut toward zero") << "PRINT RAND 2.9" << 0 << 1;
    QTest::newRow("one") << "PRINT RAND 1" << 0 << 0;
}

void TestEvaluation::rand()
{
    QFETCH(QString, line);
    QFETCH(int, low);
    QFETCH(int, high);

    Lexer lexer;
    lexer.Load(line);
    QSignalSpy commands(&lexer, &Lexer::CommandParsed);
    QSet<int> seen;
    // 400 draws. The chance of never seeing one of six faces is about 6 × (5/6)^400, which is
    // negligible.
    for (int i = 0; i < 400; ++i)
    {
        // After a successful step CurrentLine is -1, so it is reset to rerun the single loaded
        // line.
        lexer.CurrentLine = 0;
        QCOMPARE(lexer.Step(), 0);
        bool isInt = false;
        // takeFirst removes the emission, so each pass reads only its own output.
        const int v = commands.takeFirst().at(1).toString().toInt(&isInt);
        QVERIFY(isInt);
        QVERIFY(v >= low && v <= high);
        seen.insert(v);
    }
    QCOMPARE(seen.size(), high - low + 1);
}

void TestEvaluation::assignments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("a");
    QTest::addColumn<QStringList>("changed");

    // $A starts at 4000 (4.0): += 1 gives 5000, -= 1 gives 3000, *= 1.5 gives 6000, /= 8 gives
    // 500, and /= 0 clamps to 2e9. A chained assignment sets $B first, so $B's signal comes first.
    // The unset $B reads 0.
    QTest::newRow("assign") << "$A = 2.5" << 2500 << QStringList{"$A"};
    QTest::newRow("add") << "$A += 1" << 5000 << QStringList{"$A"};
    QTest::newRow("subtract") << "$A -= 1" << 3000 << QStringList{"$A"};
    QTest::newRow("multiply") << "$A *= 1.5" << 6000 << QStringList{"$A"};
    QTest::newRow("divide") << "$A /= 8" << 500 << QStringList{"$A"};
    QTest::newRow("divide by zero") << "$A /= 0" << 2000000000 << QStringList{"$A"};
    QTest::newRow("negative") << "$A = -1" << -1000 << QStringList{"$A"};
    QTest::newRow("chained") << "$A = $B = 3" << 3000 << QStringList{"$B", "$A"};
    QTest::newRow("from another") << "$A = $B" << 0 << QStringList{"$A"};
    // 4000 + 2147483000 exceeds INT_MAX. The expected value is built with unsigned arithmetic so
    // that it wraps as the evaluator does.
    QTest::newRow("add wraps") << "$A += 2147483" << int(4000u + 2147483000u) << QStringList{"$A"};
}

void TestEvaluation::assignments()
{
    QFETCH(QString, line);
    QFETCH(int, a);
    QFETCH(QStringList, changed);

    Variables::Set(QStringLiteral("$A"), 4000);
    Lexer lexer;
    lexer.Load(line);
    QSignalSpy spy(&lexer, &Lexer::VariableChanged);
    QCOMPARE(lexer.Step(), 0);
    QCOMPARE(Variables::Value(QStringLiteral("$A")), a);
    QCOMPARE(Column(spy, 0), changed);
}

// A bare name creates the variable with value 0 but emits no VariableChanged.
void TestEvaluation::bareVariableCreatesSilently()
{
    Lexer lexer;
    lexer.Load(QStringLiteral("$X"));
    QSignalSpy spy(&lexer, &Lexer::VariableChanged);
    QCOMPARE(lexer.Step(), 0);
    QVERIFY(Variables::Contains(QStringLiteral("$X")));
    QCOMPARE(Variables::Value(QStringLiteral("$X")), 0);
    QVERIFY(spy.isEmpty());
}

void TestEvaluation::failedLineKeepsEarlierAssignments()
{
    // The inner assignment runs before the outer one fails on the text.
    Lexer lexer;
    lexer.Load(QStringLiteral("$A = \"t\" + ($B = 2)"));
    QCOMPARE(lexer.Step(), -1);
    QCOMPARE(Variables::Value(QStringLiteral("$B")), 2000);
    QVERIFY(!Variables::Contains(QStringLiteral("$A")));
}

// The line has 3 + 2 × MaxLineTokens tokens. Load refuses it and reports the error. Step then
// reports the same error and returns -1 without assigning $A.
void TestEvaluation::tooManyTokens()
{
    // A line too long to evaluate in reasonable time is refused, not run.
    QString line = QStringLiteral("$A = 1");
    for (int i = 0; i < Lexer::MaxLineTokens; ++i)
        line += QStringLiteral("+1");
    Lexer lexer;
    QSignalSpy errors(&lexer, &Lexer::ErrorOccured);
    QVERIFY(!lexer.Load(line));
    QCOMPARE(Column(errors, 0), QStringList{"ERROR in Line 1: Too Many Tokens"});
    errors.clear();
    QCOMPARE(lexer.Step(), -1);
    QCOMPARE(Column(errors, 0), QStringList{"ERROR in Line 1: Too Many Tokens"});
    QVERIFY(!Variables::Contains(QStringLiteral("$A")));
}

namespace
{
// The evaluation loop read literally: remove bracket pairs from the list as
// the scan meets them, continue at the next index, choose the smallest
// precedence (rightmost on ties).
int PlainEvaluateLine(Lexer& lexer, TokenList& tokens)
{
    while (true)
    {
        int depth = 0;
        int best = 999999;
        int chosen = 0;
        for (int i = 0; i < tokens.size(); ++i)
        {
            const int kind = tokens.at(i).Kind;
            if (kind == TokenKind::OpenBracket)
            {
                // Removing tokens while i keeps counting means the token that slides into index i
                // is skipped for the rest of this pass. The "(())" and "((5))" rows in
                // expression_data depend on this.
                if (i + 1 < tokens.size() && tokens.at(i + 1).Kind == TokenKind::CloseBracket)
                    tokens.remove(i, 2);
                else if (i + 2 < tokens.size() && tokens.at(i + 2).Kind == TokenKind::CloseBracket)
                {
                    tokens.remove(i + 2);
                    tokens.remove(i);
                }
                else
                    ++depth;
            }
            else if (kind == TokenKind::CloseBracket)
                --depth;
            else if (kind - 100 * depth <= best)
            {
                best = kind - 100 * depth;
                chosen = i;
            }
        }
        // A negative or positive depth left over means unmatched brackets. The error is reported
        // against the current line.
        if (depth != 0)
        {
            lexer.ReportError(QStringLiteral("Number Of Brackets"), lexer.CurrentLine);
            return LineOutcome::LineFailed;
        }
        if (tokens.isEmpty())
            return LineOutcome::LineDone;
        // Any outcome other than LineDone, such as a failure, ends the line at once.
        const int outcome = lexer.ApplyToken(tokens, chosen);
        if (outcome != LineOutcome::LineDone)
            return outcome;
    }
}
} // namespace

// 20000 random lines of 0 to 12 words are drawn with fixed seed 99, so failures are reproducible.
// "(" and ")" appear twice in the word list, so brackets come up twice as often. The reference and
// EvaluateLine must agree on outcome, emitted messages and the final variable store.
void TestEvaluation::bracketScanMatchesPlainReading()
{
    const char* const words[] = {"(", ")", "(", ")", "1", "2", "+", "*", "-", "PRINT", "$A", "=", "<"};
    const int wordCount = sizeof(words) / sizeof(words[0]);
    QRandomGenerator random(99);
    Lexer lexer;
    QStringList events;
    connect(&lexer, &Lexer::ErrorOccured, [&](const QString& Err) { events << Err; });
    connect(&lexer, &Lexer::CommandParsed, [&](const QString&, const QString& Arg) { events << Arg; });
    lexer.CurrentLine = 0;
    for (int round = 0; round < 20000; ++round)
    {
        QStringList line;
        const int length = random.bounded(13);
        for (int i = 0; i < length; ++i)
            line << QString::fromLatin1(words[random.bounded(wordCount)]);
        TokenList tokens = lexer.Tokenize(line.join(QLatin1Char(' ')));

        // Both runs start from an empty store and an empty event list, so any difference comes
        // from the evaluation alone.
        Variables::Clear();
        events.clear();
        // The reference rewrites its list, so it gets a copy and EvaluateLine sees the untouched
        // tokens.
        TokenList plain = tokens;
        const int expected = PlainEvaluateLine(lexer, plain);
        const QStringList expectedEvents = events;
        const QMap<QString, int> expectedVariables = Variables::Store();

        Variables::Clear();
        events.clear();
        const int outcome = lexer.EvaluateLine(tokens);
        const QByteArray where = line.join(QLatin1Char(' ')).toUtf8();
        QVERIFY2(outcome == expected, where.constData());
        QVERIFY2(events == expectedEvents, where.constData());
        QVERIFY2(Variables::Store() == expectedVariables, where.constData());
    }
}

QTEST_GUILESS_MAIN(TestEvaluation)
#include "tst_Evaluation.moc"
