// Splitting scripts into lines and tokens, the load-time checks and the
// error format.

#include "Lexer.h"
#include "TokenDefs.h"
#include "TokenMatcher.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// "kind:text@pos" for every token, blank-separated; line feeds as \n.
QString Describe(const TokenList& tokens)
{
    // Kind is printed as its number and Pos as the token's offset in the line, so "$A = 1" is
    // described as "35:$A@0 16:=@3 36:1@5".
    QStringList parts;
    for (const Token& t : tokens)
    {
        QString text = t.Text;
        // A real line feed in token text is shown as the two characters backslash and n, which
        // keeps the description on one line. An escape already written as backslash-n in the
        // script looks the same.
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        parts << QStringLiteral("%1:%2@%3").arg(t.Kind).arg(text).arg(t.Pos);
    }
    return parts.join(QLatin1Char(' '));
}

// Takes the first argument of each ErrorOccured emission, in the order they were emitted, so a
// test can compare the whole sequence of messages at once.
QStringList Errors(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}
} // namespace

class TestLexer : public QObject
{
    Q_OBJECT

private slots:
    void tokenize_data();
    void tokenize();
    void load_data();
    void load();
    void reportError_data();
    void reportError();
    void tokenTable_data();
    void tokenTable();
    void signalParameterNames_data();
    void signalParameterNames();
    void stringPatternFindsWhatTheTableSays();
    void longStringLiteral();
    void tableChangesReachTheTokenizer();
};

void TestLexer::tokenize_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QStringList>("errors");

    const QString unknown = QStringLiteral("ERROR in Line 1: Unknown Token(s):");
    const QString brackets = QStringLiteral("ERROR in Line 1: Number Of Brackets");

    QTest::newRow("assignment") << "$A = 1"
                                << "35:$A@0 16:=@3 36:1@5" << QStringList();
    // The comment row comes before the string row in the table, so "#1\"" is taken as a comment
    // first. The leftover "\"No" can then no longer form a string and is reported as unknown.
    QTest::newRow("comment inside quotes") << "PRINT \"No #1\""
                                           << "28:PRINT@0 38:#1\"@10" << QStringList{unknown + "\"\"No\""};
    // Keyword patterns are upper case only, so "if" yields no token at all.
    QTest::newRow("lower-case keyword") << "if"
                                        << "" << QStringList{unknown + "\"if\""};
    // The variable row comes before OR, so "$ORDER" is one variable. Without the $, as in the next
    // row, "ORDER" splits into OR plus the unknown "DER".
    QTest::newRow("variable before keyword") << "$ORDER"
                                             << "35:$ORDER@0" << QStringList();
    QTest::newRow("keyword inside a word") << "ORDER"
                                           << "15:OR@0" << QStringList{unknown + "\"DER\""};
    // The Minus row comes before the Number row, so "-5" becomes Minus and 5 even though the
    // number pattern allows a leading minus.
    QTest::newRow("minus before number") << "-5"
                                         << "6:-@0 36:5@1" << QStringList();
    QTest::newRow("difference") << "3-2"
                                << "36:3@0 6:-@1 36:2@2" << QStringList();
    // The number pattern takes one point or comma followed by optional digits, so "1,5" and "1."
    // are single numbers. ".5" has no leading digit, which leaves the point unknown.
    QTest::newRow("comma number") << "1,5"
                                  << "36:1,5@0" << QStringList();
    QTest::newRow("point number") << "1.5"
                                  << "36:1.5@0" << QStringList();
    QTest::newRow("trailing point") << "1."
                                    << "36:1.@0" << QStringList();
    QTest::newRow("leading point") << ".5"
                                   << "36:5@1" << QStringList{unknown + "\".\""};
    // String tokens lose their enclosing quotes and take the position of the opening quote.
    // Escapes such as backslash-n and backslash-quote stay in the text as written.
    QTest::newRow("line feed escape") << "\"a\\nb\""
                                      << "37:a\\nb@0" << QStringList();
    QTest::newRow("escaped quotes stay") << "\"say \\\"hi\\\"\""
                                         << "37:say \\\"hi\\\"@0" << QStringList();
    QTest::newRow("empty string") << "PRINT \"\""
                                  << "28:PRINT@0 37:@6" << QStringList();
    QTest::newRow("empty line") << ""
                                << "" << QStringList();
    QTest::newRow("blank line") << " \t "
                                << "" << QStringList();
    // A trailing carriage return produces neither a token nor an error.
    QTest::newRow("carriage return") << "WAIT 1\r"
                                     << "34:WAIT@0 36:1@5" << QStringList();
    // A comment token keeps its "#", runs to the end of the line and sits at its real offset after
    // the leading blanks.
    QTest::newRow("only a comment") << "  # note"
                                    << "38:# note@2" << QStringList();
    QTest::newRow("brackets in order") << "( )"
                                       << "0:(@0 1:)@2" << QStringList();
    // Brackets are checked by order, not only by count: ") (" has one of each and still fails.
    QTest::newRow("closing bracket first") << ") ("
                                           << "1:)@0 0:(@2" << QStringList{brackets};
    QTest::newRow("unbalanced") << "((1)"
                                << "0:(@0 0:(@1 36:1@2 1:)@3" << QStringList{brackets};
    // When a line has both faults, the unknown-text message is emitted before the bracket message.
    QTest::newRow("both errors, leftover first") << "(x"
                                                 << "0:(@0" << QStringList{unknown + "\"x\"", brackets};
    // "!" is only known as part of "!=", so on its own it is unknown, while the numbers around it
    // still become tokens.
    QTest::newRow("lone exclamation mark") << "1 ! 2"
                                           << "36:1@0 36:2@4" << QStringList{unknown + "\"!\""};
    // The compound assignment rows come before the single operators, so "*=" is never split into
    // "*" and "=". The Assign pattern "=(?!=)" likewise keeps "==" whole.
    QTest::newRow("compound operators")
        << "$A*=$B/=1+=2-=3"
        << "35:$A@0 19:*=@2 35:$B@4 20:/=@6 36:1@8 17:+=@9 36:2@11 18:-=@12 36:3@14" << QStringList();
    QTest::newRow("comparisons") << "1<=2<3>=4>5==6!=7"
                                 << "36:1@0 9:<=@1 36:2@3 7:<@4 36:3@5 8:>=@6 36:4@8 10:>@9 36:5@10 11:==@11 "
                                    "36:6@13 12:!=@14 36:7@16"
                                 << QStringList();
    // RAND's row comes before AND's, so the AND inside RAND is already claimed and only the later
    // AND stands alone.
    QTest::newRow("RAND before AND") << "RAND 6 AND 1"
                                     << "2:RAND@0 36:6@5 14:AND@7 36:1@11" << QStringList();
    // ENDIF and ENDWHILE are listed before IF and WHILE, so the longer words are never split into
    // shorter keywords plus leftovers.
    QTest::newRow("block keywords") << "ENDIF IF ELSE ENDWHILE WHILE BREAK"
                                    << "21:ENDIF@0 22:IF@6 23:ELSE@9 24:ENDWHILE@14 26:WHILE@23 25:BREAK@29"
                                    << QStringList();
    // OPEN_SCORE and OPEN_DECAL come before OPEN for the same reason, and their underscore needs
    // no separate token.
    QTest::newRow("commands")
        << "OPEN_SCORE OPEN_DECAL OPEN SOUND PRINT WAIT"
        << "29:OPEN_SCORE@0 30:OPEN_DECAL@11 31:OPEN@22 32:SOUND@27 28:PRINT@33 34:WAIT@39" << QStringList();
    QTest::newRow("marker and goto") << "GOTO :end_1 # go"
                                     << "27:GOTO@0 33::end_1@5 38:# go@12" << QStringList();
    QTest::newRow("keywords inside strings") << "PRINT \"IF (\""
                                             << "28:PRINT@0 37:IF (@6" << QStringList();
}

// Tokenizes one line and checks tokens, messages and the ok flag together. ok must be false
// exactly when at least one message was emitted.
void TestLexer::tokenize()
{
    QFETCH(QString, line);
    QFETCH(QString, tokens);
    QFETCH(QStringList, errors);

    Lexer lexer;
    QSignalSpy spy(&lexer, &Lexer::ErrorOccured);
    lexer.CurrentLine = 0;
    // ok starts true so the last comparison shows that Tokenize clears it on error.
    // longStringLiteral starts it false to show that it is set on success.
    bool ok = true;
    const TokenList result = lexer.Tokenize(line, &ok);
    QCOMPARE(Describe(result), tokens);
    QCOMPARE(Errors(spy), errors);
    QCOMPARE(ok, errors.isEmpty());
}

// lineCount counts the pieces between line feeds. An empty script is one empty line, and a
// trailing line feed adds an empty last line, so "\n\n" gives 3.
void TestLexer::load_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("single line") << "PRINT 1" << 1 << true << QStringList();
    QTest::newRow("empty script") << "" << 1 << true << QStringList();
    QTest::newRow("trailing line feed") << "PRINT 1\n" << 2 << true << QStringList();
    QTest::newRow("empty lines kept") << "\n\n" << 3 << true << QStringList();
    // Lines keep their carriage returns, since joining them with line feeds must give back the
    // exact script.
    QTest::newRow("crlf") << "$A = 1\r\nPRINT $A\r\n" << 3 << true << QStringList();
    // Load checks every line and reports each fault with its own 1-based number instead of
    // stopping at the first. It still stores all five lines and returns false.
    QTest::newRow("every error, own line numbers")
        << "PRINT 1\n(\nok\n) (\n"
        << 5 << false
        << QStringList{"ERROR in Line 2: Number Of Brackets", "ERROR in Line 3: Unknown Token(s):\"ok\"",
                       "ERROR in Line 4: Number Of Brackets"};
}

void TestLexer::load()
{
    QFETCH(QString, script);
    QFETCH(int, lineCount);
    QFETCH(bool, ok);
    QFETCH(QStringList, errors);

    Lexer lexer;
    // A fresh Lexer has CurrentLine -1, and a Load resets it to 0.
    QCOMPARE(lexer.CurrentLine, -1);
    QSignalSpy spy(&lexer, &Lexer::ErrorOccured);
    QCOMPARE(lexer.Load(script), ok);
    QCOMPARE(Errors(spy), errors);
    QCOMPARE(lexer.LineCount, lineCount);
    QCOMPARE(lexer.Lines.size(), lineCount);
    QCOMPARE(lexer.TokenLines.size(), lineCount);
    // Joining Lines with line feeds must reproduce the script, so Load neither trims lines nor
    // drops empty ones.
    QCOMPARE(lexer.Lines.join(QLatin1Char('\n')), script);
    QCOMPARE(lexer.CurrentLine, 0);

    // A second load starts over.
    spy.clear();
    // The second script replaces the first entirely: the count drops to one line and no error from
    // the earlier script is emitted again.
    QVERIFY(lexer.Load(QStringLiteral("PRINT 2")));
    QCOMPARE(lexer.LineCount, 1);
    QCOMPARE(lexer.CurrentLine, 0);
    QVERIFY(spy.isEmpty());
}

void TestLexer::reportError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("with line") << "Number Of Brackets" << 2 << "ERROR in Line 3: Number Of Brackets";
    QTest::newRow("first line") << "x" << 0 << "ERROR in Line 1: x";
    QTest::newRow("without line") << "Unknown Token: (" << -1 << "ERROR: Unknown Token: (";
}

void TestLexer::reportError()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, message);

    Lexer lexer;
    QSignalSpy spy(&lexer, &Lexer::ErrorOccured);
    lexer.ReportError(text, line);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), message);
}

void TestLexer::tokenTable_data()
{
    // The highlighter colours tokens from this table, and the row order
    // decides which pattern wins where patterns overlap.
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("color");

    // Shared colour of the command keywords RAND, WAIT, PRINT, OPEN_SCORE, OPEN_DECAL, OPEN and
    // SOUND.
    const QColor command(127, 0, 255);
    struct Row
    {
        const char* Pattern;
        int Kind;
        QColor Color;
    };
    const Row rows[] = {
        {"#.*", TokenKind::Comment, Qt::gray},
        {"\"(\\\\\"|[^\"])*\"", TokenKind::String, QColor(255, 128, 0)},
        {"\\(", TokenKind::OpenBracket, Qt::red},
        {"\\)", TokenKind::CloseBracket, Qt::red},
        {"[$][a-zA-Z0-9_]+", TokenKind::Variable, Qt::blue},
        {"[:][a-zA-Z0-9_]+", TokenKind::Marker, Qt::darkCyan},
        {"\\*=", TokenKind::MulAssign, Qt::red},
        {"/=", TokenKind::DivAssign, Qt::red},
        {"\\+=", TokenKind::AddAssign, Qt::red},
        {"-=", TokenKind::SubAssign, Qt::red},
        {"\\*", TokenKind::Mul, Qt::red},
        {"/", TokenKind::Div, Qt::red},
        {"\\+", TokenKind::Plus, Qt::red},
        {"-", TokenKind::Minus, Qt::red},
        {"<=", TokenKind::LessEqual, Qt::darkGreen},
        {"<", TokenKind::Less, Qt::darkGreen},
        {">=", TokenKind::GreaterEqual, Qt::darkGreen},
        {">", TokenKind::Greater, Qt::darkGreen},
        {"==", TokenKind::Equal, Qt::darkGreen},
        {"\\!=", TokenKind::NotEqual, Qt::darkGreen},
        {"RAND", TokenKind::Rand, command},
        {"WAIT", TokenKind::Wait, command},
        {"AND", TokenKind::And, Qt::darkGreen},
        {"=(?!=)", TokenKind::Assign, Qt::red},
        {"ENDIF", TokenKind::EndIf, Qt::darkCyan},
        {"IF", TokenKind::If, Qt::darkCyan},
        {"ELSE", TokenKind::Else, Qt::darkCyan},
        {"ENDWHILE", TokenKind::EndWhile, Qt::darkCyan},
        {"BREAK", TokenKind::Break, Qt::darkCyan},
        {"WHILE", TokenKind::While, Qt::darkCyan},
        {"GOTO", TokenKind::Goto, Qt::darkCyan},
        {"PRINT", TokenKind::Print, command},
        {"OPEN_SCORE", TokenKind::OpenScore, command},
        {"OPEN_DECAL", TokenKind::OpenDecal, command},
        {"OPEN", TokenKind::Open, command},
        {"SOUND", TokenKind::Sound, command},
        {"OR", TokenKind::Or, Qt::darkGreen},
        {"-?[0-9]+[.,]?[0-9]*", TokenKind::Number, Qt::darkMagenta},
    };
    // Each row is named by its index and pattern, so a failure shows which table entry differs.
    int order = 0;
    for (const Row& row : rows)
    {
        QTest::addRow("%d %s", order, row.Pattern)
            << order << QString::fromLatin1(row.Pattern) << row.Kind << row.Color;
        ++order;
    }
}

void TestLexer::tokenTable()
{
    QFETCH(int, order);
    QFETCH(QString, pattern);
    QFETCH(int, kind);
    QFETCH(QColor, color);

    // Constructing a Lexer rebuilds the shared table, so a pattern changed by
    // tableChangesReachTheTokenizer cannot leak into these checks.
    Lexer lexer;
    const QList<TokenDef>& rows = TokenDefs::Rows();
    // 38 is the length of the rows list above. A row added to the real table but not here, or the
    // other way round, fails at this line.
    QCOMPARE(rows.size(), 38);
    const TokenDef& row = rows.at(order);
    QCOMPARE(row.Order, order);
    QCOMPARE(row.Pattern, pattern);
    QCOMPARE(row.Kind, kind);
    QCOMPARE(row.Color, color);
}

void TestLexer::signalParameterNames_data()
{
    // Hosts connect to these by signature; the parameter names are part of
    // the interface too.
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArrayList>("names");

    QTest::newRow("error") << QByteArray("ErrorOccured(QString)") << QByteArrayList{"Err"};
    QTest::newRow("command") << QByteArray("CommandParsed(QString,QString)") << QByteArrayList{"Cmd", "Arg"};
    QTest::newRow("variable") << QByteArray("VariableChanged(QString)") << QByteArrayList{"VarName"};
}

void TestLexer::signalParameterNames()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArrayList, names);

    // indexOfSignal expects the normalized signature with parameter types only, and returns -1
    // when there is no such signal.
    const int index = Lexer::staticMetaObject.indexOfSignal(signature.constData());
    QVERIFY(index >= 0);
    // The meta-object records parameter names as they are declared, so renaming one in Lexer
    // breaks this check.
    QCOMPARE(Lexer::staticMetaObject.method(index).parameterNames(), names);
}

void TestLexer::stringPatternFindsWhatTheTableSays()
{
    // The tokenizer matches string literals with a backtracking-free form of
    // the table's pattern; both must find the same text everywhere.
    Lexer lexer;
    // Row 1 is the string row of the table.
    const QString pattern = TokenDefs::Rows().at(1).Pattern;
    const QRegularExpression reference(pattern);
    const TokenMatcher matcher(pattern);
    // The fixed seed makes the 20000 random texts the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(20240611);
    // The quote appears twice among five characters, so two picks in five are quotes. Quotes and
    // backslashes are what decide where a literal starts and ends.
    const QChar alphabet[] = {QLatin1Char('"'), QLatin1Char('\\'), QLatin1Char('a'), QLatin1Char(' '),
                              QLatin1Char('"')};
    for (int round = 0; round < 20000; ++round)
    {
        QString text;
        // Lengths range from 0 to 13, so empty texts and texts without any quote are covered too.
        const int length = random.bounded(14);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(5)];
        int from = 0;
        // Walks all successive matches in one text. Every match includes two quotes and is
        // therefore at least two characters long, so from always advances and the loop ends when
        // no further match exists.
        while (true)
        {
            const QRegularExpressionMatch expected = reference.match(text, from);
            int length = 0;
            const int at = matcher.Find(text, from, &length);
            // The text and start offset go into the failure message so a mismatch can be checked
            // by hand.
            const QByteArray where = text.toUtf8() + " from " + QByteArray::number(from);
            // Both must agree on whether a match exists, with Find giving a negative position for
            // none.
            QVERIFY2(expected.hasMatch() == (at >= 0), where.constData());
            if (!expected.hasMatch())
                break;
            QVERIFY2(expected.capturedStart() == at && expected.capturedLength() == length,
                     where.constData());
            from = at + length;
        }
    }
}

void TestLexer::longStringLiteral()
{
    Lexer lexer;
    QSignalSpy spy(&lexer, &Lexer::ErrorOccured);
    // 200000 characters inside one literal. The test expects exactly one Print and one String
    // token, with the string holding the content unchanged.
    const QString content(200000, QLatin1Char('a'));
    lexer.CurrentLine = 0;
    bool ok = false;
    const TokenList tokens = lexer.Tokenize(QStringLiteral("PRINT \"%1\"").arg(content), &ok);
    QVERIFY(ok);
    QVERIFY(spy.isEmpty());
    QCOMPARE(tokens.size(), 2);
    QCOMPARE(tokens.at(1).Kind, int(TokenKind::String));
    QCOMPARE(tokens.at(1).Text, content);
}

void TestLexer::tableChangesReachTheTokenizer()
{
    Lexer lexer;
    const int rows = TokenDefs::Rows().size();
    // The Print row is found by kind rather than by a fixed index, so reordering the table does
    // not break the test. If Print appeared twice, the last row would be used.
    int printRow = -1;
    for (int i = 0; i < rows; ++i)
        if (TokenDefs::Rows().at(i).Kind == TokenKind::Print)
            printRow = i;
    QVERIFY(printRow >= 0);

    // Rows() hands out a modifiable table shared with existing Lexers. Rewriting the Print pattern
    // must change what the already constructed lexer accepts, while the kind stays 28.
    TokenDefs::Rows()[printRow].Pattern = QStringLiteral("SHOW");
    lexer.CurrentLine = 0;
    bool ok = false;
    QCOMPARE(Describe(lexer.Tokenize(QStringLiteral("SHOW 1"), &ok)), QStringLiteral("28:SHOW@0 36:1@5"));
    QVERIFY(ok);

    // Every new Lexer rebuilds the table.
    Lexer other;
    // Constructing "other" restored the original table: the same row count and PRINT back in its
    // row.
    QCOMPARE(TokenDefs::Rows().size(), rows);
    QCOMPARE(TokenDefs::Rows().at(printRow).Pattern, QStringLiteral("PRINT"));
    // The restored pattern tokenizes again, and the shared table is left as the other tests
    // expect.
    QCOMPARE(Describe(other.Tokenize(QStringLiteral("PRINT 1"), &ok)), QStringLiteral("28:PRINT@0 36:1@6"));
}

QTEST_GUILESS_MAIN(TestLexer)
#include "tst_Lexer.moc"
