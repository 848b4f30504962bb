#pragma once

#include <QColor>
#include <QPlainTextEdit>

class LineNumberArea;
class QDropEvent;
class QEvent;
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

signals:
    void OpenedFile(QString Filename);

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(QRect rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Files dragged with nothing but their address must be accepted too, or they
    // never reach dropEvent.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // Dropped files are opened, never pasted into the script as their addresses.
    void insertFromMimeData(const QMimeData* source) override;
    // The gutter width depends on the font.
    void changeEvent(QEvent* event) override;

private:
    void placeNumberArea();

    LineNumberArea* numberArea;

public:
    // 0-based block to mark; -1 = no mark.
    int markedLine = -1;
};
