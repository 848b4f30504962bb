#pragma once

#include <QColor>
#include <QPlainTextEdit>

#include <functional>

class LineNumberArea;
class QDropEvent;
class QEvent;
class QKeyEvent;
class QMimeData;
class QPaintEvent;
class QResizeEvent;

// Plain-text script editor with a line-number gutter, one marked line (where a test
// run stands or failed), syntax colouring and drop-to-open for .dia files.
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    int lineNumberWidth() const;
    void paintLineNumbers(QPaintEvent* event);

    // Set by the window, which then calls highlightCurrentLine() to repaint the mark.
    QColor markColor;

    // Asked before a dropped script replaces the text; false keeps the text. Unset:
    // the text is replaced.
    std::function<bool()> mayReplaceText;

    // Text as the editor holds it: a soft line break (U+2028) becomes a real one. The
    // script engine reads the text with every soft break as a new line, so a soft
    // break kept in the editor would shift line numbers and marks against the script.
    static QString withRealLineBreaks(QString text);

    // Replaces the whole text with a script read from a file (soft line breaks made
    // real); the wrap mode for long lines is chosen before the text is laid out.
    void setScript(const QString& text);

    // While a line is longer than this, lines are wrapped at the window's edge: Qt
    // finds a cursor's place by walking its whole visual line, several times a
    // keystroke, which in a line of 100,000 characters takes most of a second.
    static constexpr int LongLineLength = 2000;

signals:
    void OpenedFile(QString Filename);

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(QRect rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Shift+Enter starts a new line like Enter.
    void keyPressEvent(QKeyEvent* event) override;
    // Files dragged with nothing but their address must be accepted too, or they
    // never reach dropEvent.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // Dropped files are opened, never pasted into the script as their addresses;
    // pasted soft line breaks become real ones.
    void insertFromMimeData(const QMimeData* source) override;
    // The gutter width depends on the font.
    void changeEvent(QEvent* event) override;

private:
    void placeNumberArea();
    // Wraps lines while the text holds a long one, and restores the wrap mode after.
    void followLongLines(int from, int removed, int added);
    void wrapLongLines(bool wrap);
    bool hasLongLine(int from, int to) const;

    LineNumberArea* numberArea;
    bool wrapsLongLines = false;
    LineWrapMode wrapBeforeLongLines = NoWrap;
    QTextOption::WrapMode wordWrapBeforeLongLines = QTextOption::WrapAtWordBoundaryOrAnywhere;

public:
    // 0-based block to mark; -1 = no mark.
    int markedLine = -1;
};
