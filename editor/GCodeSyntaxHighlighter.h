#pragma once

#include <QSyntaxHighlighter>

class QTextDocument;

// Colours script text with the script engine's own token table, so the editor and
// the interpreter agree on what a token is.
class GCodeSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit GCodeSyntaxHighlighter(QTextDocument* parent);

protected:
    void highlightBlock(const QString& text) override;
};
