#include "CodeEditor.h"

#include "GCodeSyntaxHighlighter.h"
#include "LineNumberArea.h"
#include "ScriptFile.h"

#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QUrl>

#include <algorithm>

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), numberArea(new LineNumberArea(this))
{
    connect(this, &CodeEditor::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &CodeEditor::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &CodeEditor::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);

    // Taken from the font of this moment on purpose: the window changes the font later
    // and the tab width keeps following the original one.
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));

    new GCodeSyntaxHighlighter(document());
    // After the colouring, so that a switch of the wrap mode lays out coloured text.
    connect(document(), &QTextDocument::contentsChange, this, &CodeEditor::followLongLines);

    updateLineNumberAreaWidth(0);
    markedLine = -1;
    highlightCurrentLine();
}

int CodeEditor::lineNumberWidth() const
{
    int digits = 1;
    for (int count = qMax(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 20;
}

void CodeEditor::updateLineNumberAreaWidth(int /*newBlockCount*/)
{
    setViewportMargins(lineNumberWidth(), 0, 0, 0);
    // The gutter must widen together with the margin, not only at the next resize,
    // or a new digit would be clipped.
    placeNumberArea();
}

void CodeEditor::updateLineNumberArea(QRect rect, int dy)
{
    if (dy != 0)
        numberArea->scroll(0, dy);
    else
        numberArea->update(0, rect.y(), numberArea->width(), rect.height());

    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeNumberArea();
}

void CodeEditor::placeNumberArea()
{
    const QRect cr = contentsRect();
    const QRect target(cr.left(), cr.top(), lineNumberWidth(), cr.height());
    if (numberArea->geometry() != target)
        numberArea->setGeometry(target);
}

void CodeEditor::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(numberArea);
    painter.fillRect(event->rect(), QColor(240, 240, 240));

    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int lineHeight = fontMetrics().height();

    painter.setPen(Qt::darkGray);
    while (block.isValid() && top <= event->rect().bottom())
    {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, numberArea->width() - 10, lineHeight, Qt::AlignRight,
                             QString::number(number + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

void CodeEditor::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    // A line past the end of the text has nothing to mark.
    const QTextBlock block = markedLine >= 0 ? document()->findBlockByNumber(markedLine) : QTextBlock();
    if (block.isValid())
    {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(markColor);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = QTextCursor(block);
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    setExtraSelections(selections);
}

bool CodeEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return QPlainTextEdit::canInsertFromMimeData(source) || source->hasUrls();
}

void CodeEditor::insertFromMimeData(const QMimeData* source)
{
    if (source->hasUrls())
    {
        const QList<QUrl> urls = source->urls();
        if (std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); }))
            return;
    }
    const QString text = source->text();
    if (source->hasText() && text.contains(QChar::LineSeparator))
    {
        QMimeData plain;
        plain.setText(withRealLineBreaks(text));
        QPlainTextEdit::insertFromMimeData(&plain);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

QString CodeEditor::withRealLineBreaks(QString text)
{
    return text.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

void CodeEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::InsertLineSeparator))
    {
        QKeyEvent newLine(event->type(), Qt::Key_Return, event->modifiers() & ~Qt::ShiftModifier,
                          QStringLiteral("\r"), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&newLine);
        event->setAccepted(newLine.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Script text needs no ligatures or kerning; without them Qt lays out a line
    // in about half the time.
    if (!(font().styleStrategy() & QFont::PreferNoShaping))
    {
        QFont plain = font();
        plain.setStyleStrategy(QFont::StyleStrategy(plain.styleStrategy() | QFont::PreferNoShaping));
        setFont(plain); // comes back here with the strategy set
        return;
    }
    updateLineNumberAreaWidth(0);
}

bool CodeEditor::hasLongLine(int from, int to) const
{
    const QTextDocument* text = document();
    if (text->characterCount() <= LongLineLength)
        return false;
    const QTextBlock last = text->findBlock(to);
    for (QTextBlock block = text->findBlock(from); block.isValid(); block = block.next())
    {
        if (block.length() > LongLineLength)
            return true;
        if (block == last)
            break;
    }
    return false;
}

void CodeEditor::followLongLines(int from, int /*removed*/, int added)
{
    // Only the changed lines can have become long; once wrapping, any line may be
    // the last long one.
    if (!wrapsLongLines)
        wrapLongLines(hasLongLine(from, from + added));
    else
        wrapLongLines(hasLongLine(0, document()->characterCount()));
}

void CodeEditor::wrapLongLines(bool wrap)
{
    if (wrap == wrapsLongLines)
        return;
    wrapsLongLines = wrap;
    if (wrap)
    {
        wrapBeforeLongLines = lineWrapMode();
        wordWrapBeforeLongLines = wordWrapMode();
        // Anywhere: a long run without blanks, broken at word boundaries, takes Qt
        // time that grows with the square of its length.
        setWordWrapMode(QTextOption::WrapAnywhere);
        setLineWrapMode(WidgetWidth);
    }
    else
    {
        setLineWrapMode(wrapBeforeLongLines);
        setWordWrapMode(wordWrapBeforeLongLines);
    }
}

void CodeEditor::setScript(const QString& text)
{
    // Switching the wrap mode lays the whole text out again: done on the old text,
    // which is laid out once, the new one is laid out only once too.
    bool longLine = false;
    int lineStart = 0;
    for (int at = 0; at <= text.size() && !longLine; ++at)
        if (at == text.size() || text.at(at) == QLatin1Char('\n') || text.at(at) == QLatin1Char('\r') ||
            text.at(at) == QChar::LineSeparator || text.at(at) == QChar::ParagraphSeparator)
        {
            longLine = at - lineStart >= LongLineLength;
            lineStart = at + 1;
        }
    wrapLongLines(longLine);
    setPlainText(withRealLineBreaks(text));
}

void CodeEditor::dropEvent(QDropEvent* event)
{
    QPlainTextEdit::dropEvent(event);

    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return;

    const QString path = data->urls().constFirst().toLocalFile();
    if (path.isEmpty() || !path.endsWith(QLatin1String(".dia"), Qt::CaseInsensitive))
        return;

    QString script;
    if (!ScriptFile::Read(path, &script))
        return;

    if (mayReplaceText && !mayReplaceText())
        return;

    setScript(script);
    // Freshly loaded from disk: nothing to save yet.
    document()->setModified(false);
    emit OpenedFile(path);
}
