#pragma once

#include <QWidget>

class CodeEditor;

// The line-number gutter at the left of a CodeEditor; the editor does the painting,
// since it knows which blocks are visible.
class LineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit LineNumberArea(CodeEditor* editor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CodeEditor* codeEditor;
};
