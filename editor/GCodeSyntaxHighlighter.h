#pragma once

#include <QRegExp>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QVector>

class QTextDocument;

// Colours script text with the script engine's own token table, so the editor and
// the interpreter agree on what a token is.
class GCodeSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit GCodeSyntaxHighlighter(QTextDocument* parent);

    // Characters of a line that are coloured; the rest of a longer line stays plain.
    static constexpr int MaxColouredLength = 2000;

protected:
    void highlightBlock(const QString& text) override;

private:
    // Compiled patterns of the token table, last row first; rebuilt whenever the
    // table's patterns change.
    QStringList compiledFrom;
    QVector<QRegExp> compiled;
};
