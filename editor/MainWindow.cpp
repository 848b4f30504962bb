#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "CodeEditor.h"
#include "ImageLabel.h"
#include "Lexer.h"
#include "Variables.h"

#include "ScriptFile.h"
#include <QCloseEvent>
#include <QDebug>
#include <QDir>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidgetItem>
#include <QTextBlock>
#include <QTimer>

namespace
{
const QColor NextLineColour(255, 255, 128);
const QColor FailureColour(255, 128, 128);

// The engine numbers its messages "ERROR in Line <n>: ..."; only that number names the
// line, other digits of the message (literals, variable names, paths) do not.
int errorLineOf(const QString& message)
{
    static const QRegularExpression linePattern(QStringLiteral(" in Line (\\d+)"));
    const QRegularExpressionMatch match = linePattern.match(message);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int line = match.captured(1).toInt(&ok);
    return ok ? line : -1;
}
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), form(std::make_unique<Ui::MainWindow>()), player(this)
{
    form->setupUi(this);
    player.setParent(this);
    player.SetDisplay(form->labelImage, form->labelScoreImg);
    player.InstallViewEventFilter(this);

    QHeaderView* header = form->tableWidgetVariables->horizontalHeader();
    form->tableWidgetVariables->setColumnWidth(0, 250);
    form->tableWidgetVariables->setColumnWidth(1, 150);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    // Row numbers tell nothing here and would push the values out of the visible width;
    // compact rows show more of the store at once.
    QHeaderView* rows = form->tableWidgetVariables->verticalHeader();
    rows->hide();
    rows->setDefaultSectionSize(form->tableWidgetVariables->fontMetrics().height() + 6);

    connect(&player, &SlideshowPlayer::VariablesChanged, this, &MainWindow::UpdateVariabeleList);
    connect(&player, &SlideshowPlayer::PlayingEnded, this, &MainWindow::on_PlayingEnded);
    connect(&player.Lexer, &Lexer::ErrorOccured, this, &MainWindow::DisplayError);
    connect(&player, &SlideshowPlayer::ErrorOccured, this, &MainWindow::DisplayError);
    connect(form->plainTextEditCodeEdit, &CodeEditor::OpenedFile, this, &MainWindow::on_file_opened);
    // The player refreshes the table before a tick's lines run; this second look, connected
    // after the player's own handler, shows the values those lines left.
    connect(&player.PlayTimer, &QTimer::timeout, this, &MainWindow::UpdateVariabeleList);
    form->plainTextEditCodeEdit->mayReplaceText = [this]() { return settleUnsavedChanges(); };

    on_actionNeu_triggered();

    form->labelImage->setStyleSheet(QStringLiteral("background-color: #121212;"));
    form->labelScoreImg->setStyleSheet(QStringLiteral("background-color: #121212;"));
}

MainWindow::~MainWindow() = default;

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: the overlays also pass events through here while they are being
    // destroyed, when they must no longer be looked at as labels.
    if (event->type() == QEvent::MouseButtonPress)
    {
        const bool view =
            watched == form->labelImage || watched == player.TextLabel || watched == player.DecalLabel;
        auto* press = static_cast<QMouseEvent*>(event);
        if (view && press->button() == Qt::LeftButton)
        {
            const QPointF global = press->screenPos();
            player.HandleShot(QPoint(qRound(global.x()), qRound(global.y())));
            // The hit variables show at once, also while the run is paused.
            UpdateVariabeleList();
        }
    }
    // Never consumed: the display and the overlays keep their own handling.
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::takeScriptForNewRun()
{
    if (player.Lexer.CurrentLine >= 0)
        return true;
    const QString text = form->plainTextEditCodeEdit->toPlainText();
    if (text.isEmpty())
        return false;
    player.ScriptText = text;
    setEditorLocked(true);
    return true;
}

void MainWindow::on_pushButtonStop_clicked()
{
    player.Halt();
    updatePlayButtonText();
    markLine(-1, NextLineColour);
    form->pushButtonPlay->setEnabled(true);
    form->pushButtonStep->setEnabled(true);
    setEditorLocked(false);
}

void MainWindow::on_pushButtonStep_clicked()
{
    if (!takeScriptForNewRun())
        return;
    // True: the line failed and on_PlayingEnded has marked it already.
    if (player.SingleStep())
        return;
    updatePlayButtonText();
    markLine(player.Lexer.CurrentLine, NextLineColour);
}

void MainWindow::on_pushButtonPlay_clicked()
{
    if (!takeScriptForNewRun())
        return;

    if (player.PlayTimer.isActive())
    {
        player.Pause();
        UpdateVariabeleList();
        markLine(player.Lexer.CurrentLine, NextLineColour);
    }
    else if (player.Play())
    {
        markLine(-1, NextLineColour);
    }
    else
    {
        // The script did not load: show where the last load error was found.
        player.Halt();
        markLine(lastErrorLine > 0 ? lastErrorLine - 1 : -1, FailureColour);
        form->tabWidget->setCurrentWidget(form->tab_2);
        setEditorLocked(false);
    }
    updatePlayButtonText();
}

void MainWindow::DisplayError(QString Err)
{
    form->plainTextEditErrors->moveCursor(QTextCursor::End);
    form->plainTextEditErrors->insertPlainText(Err + QStringLiteral("\r\n"));
    lastErrorLine = errorLineOf(Err);
}

void MainWindow::on_pushButtonClearErrors_clicked()
{
    form->plainTextEditErrors->clear();
}

void MainWindow::on_checkBoxVarsSys_stateChanged(int /*arg1*/)
{
    UpdateVariabeleList();
}

void MainWindow::on_checkBoxVarsHit_stateChanged(int /*arg1*/)
{
    UpdateVariabeleList();
}

void MainWindow::on_checkBoxVarsKey_stateChanged(int /*arg1*/)
{
    UpdateVariabeleList();
}

void MainWindow::on_checkBoxVarsText_stateChanged(int /*arg1*/)
{
    UpdateVariabeleList();
}

void MainWindow::on_checkBoxVarsDecal_stateChanged(int /*arg1*/)
{
    UpdateVariabeleList();
}

void MainWindow::moveEvent(QMoveEvent* ev)
{
    QMainWindow::moveEvent(ev);
    player.UpdateOverlays();
}

void MainWindow::resizeEvent(QResizeEvent* ev)
{
    QMainWindow::resizeEvent(ev);
    player.UpdateOverlays();
}

void MainWindow::UpdateVariabeleList()
{
    const struct
    {
        const QCheckBox* box;
        const QStringList& names;
    } categories[] = {
        {form->checkBoxVarsKey, player.KeyVariableNames},
        {form->checkBoxVarsHit, player.HitVariableNames},
        {form->checkBoxVarsSys, player.GeneralVariableNames},
        {form->checkBoxVarsText, player.TextVariableNames},
        {form->checkBoxVarsDecal, player.DecalVariableNames},
    };

    QTableWidget* table = form->tableWidgetVariables;
    // The rows are rewritten in place: the list refreshes at every tick, and recreating
    // it would drop the selection and the scroll position each time.
    int row = 0;
    const QMap<QString, int>& store = Variables::Store();
    for (auto it = store.cbegin(); it != store.cend(); ++it)
    {
        const QString& name = it.key();
        bool hidden = false;
        for (const auto& category : categories)
            if (!category.box->isChecked() && category.names.contains(name))
            {
                hidden = true;
                break;
            }
        if (hidden)
            continue;

        if (table->rowCount() < row + 1)
            table->setRowCount(row + 1);
        const QString value = Lexer::FormatValue(it.value());
        for (int column = 0; column < 2; ++column)
        {
            const QString& text = column == 0 ? name : value;
            QTableWidgetItem* item = table->item(row, column);
            if (!item)
                table->setItem(row, column, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
        ++row;
    }
    table->setRowCount(row);
}

void MainWindow::on_actionNeu_triggered()
{
    if (!settleUnsavedChanges())
        return;
    form->plainTextEditCodeEdit->clear();
    form->plainTextEditCodeEdit->document()->setModified(false);
    form->actionSpeichern->setEnabled(false);
}

void MainWindow::on_action_ffnen_triggered()
{
    if (!settleUnsavedChanges())
        return;

    QString startDir = QDir::currentPath();
    if (!currentFile.isEmpty() && QFileInfo::exists(currentFile))
        startDir = QFileInfo(currentFile).absolutePath();

    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open"), startDir, QStringLiteral("(*.dia)"));
    if (fileName.isEmpty())
        return;
    if (readScript(fileName))
        on_file_opened(fileName);
}

bool MainWindow::OpenFile(const QString& fileName)
{
    if (!settleUnsavedChanges() || !readScript(fileName))
        return false;
    on_file_opened(fileName);
    return true;
}

bool MainWindow::readScript(const QString& fileName)
{
    QString script;
    QString reason;
    if (!ScriptFile::Read(fileName, &script, &reason))
    {
        qDebug() << "Kann nicht öffnen" << fileName << reason;
        QMessageBox::warning(
            this, windowTitle(),
            tr("The script %1 could not be opened:\n%2").arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    form->plainTextEditCodeEdit->setScript(script);
    form->plainTextEditCodeEdit->document()->setModified(false);
    return true;
}

void MainWindow::on_actionSpeichern_triggered()
{
    if (currentFile.isEmpty())
        return;
    writeScript(currentFile);
}

bool MainWindow::writeScript(const QString& fileName)
{
    // Written beside the old file and swapped in only when complete, so a failed
    // write leaves the author's previous version intact. A folder the author may not
    // write can still hold a file they may: then the file is written in place.
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    bool saved = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (saved)
    {
        const QByteArray bytes = form->plainTextEditCodeEdit->toPlainText().toUtf8();
        saved = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!saved)
    {
        qDebug() << "Kann nicht öffnen" << fileName << file.errorString();
        // The name stays, so the author can save again once the cause is fixed.
        QMessageBox::warning(this, windowTitle(),
                             tr("The script could not be saved to %1:\n%2")
                                 .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    form->plainTextEditCodeEdit->document()->setModified(false);
    return true;
}

void MainWindow::on_PlayingEnded()
{
    UpdateVariabeleList();
    updatePlayButtonText();
    if (player.Lexer.CurrentLine >= 0)
    {
        // Not every line that stops a run reports why; name the line in every case.
        const int line = player.Lexer.CurrentLine;
        const QStringList& lines = player.Lexer.Lines;
        const QString text = line < lines.size() ? lines.at(line).trimmed() : QString();
        DisplayError(tr("Run stopped in Line %1: %2").arg(line + 1).arg(text));
        markLine(line, FailureColour);
        form->pushButtonPlay->setEnabled(false);
        form->pushButtonStep->setEnabled(false);
    }
    setEditorLocked(false);
}

void MainWindow::on_file_opened(QString filename)
{
    currentFile = filename;
    form->actionSpeichern->setEnabled(true);
    setWindowTitle(filename);
    player.SetFolder(QFileInfo(filename).absolutePath());
}

void MainWindow::on_actionSpeichern_unter_triggered()
{
    QFileDialog dialog(this, tr("Save"), QDir::currentPath(), QStringLiteral("(*.dia)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without suffix still becomes a script that Open and the station list;
    // the dialog asks before overwriting under the completed name.
    dialog.setDefaultSuffix(QStringLiteral("dia"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // A failed save leaves the window on the file it had.
    if (fileName.isEmpty() || !writeScript(fileName))
        return;
    on_file_opened(fileName);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (settleUnsavedChanges())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::settleUnsavedChanges()
{
    if (!form->plainTextEditCodeEdit->document()->isModified())
        return true;
    const auto answer = QMessageBox::question(
        this, windowTitle(), tr("The script has unsaved changes. Save them?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    // After New the old name is still kept but Save is off: this text belongs
    // to no file yet and must not replace the one opened before.
    if (currentFile.isEmpty() || !form->actionSpeichern->isEnabled())
        on_actionSpeichern_unter_triggered();
    else
        on_actionSpeichern_triggered();
    return !form->plainTextEditCodeEdit->document()->isModified();
}

void MainWindow::setEditorLocked(bool locked)
{
    form->plainTextEditCodeEdit->setReadOnly(locked);
    form->plainTextEditCodeEdit->setStyleSheet(locked ? QStringLiteral("background-color: rgb(240, 240, 240)")
                                                      : QString());
}

void MainWindow::updatePlayButtonText()
{
    form->pushButtonPlay->setText(player.PlayTimer.isActive() ? QStringLiteral("Pause")
                                                              : QStringLiteral("Play"));
}

void MainWindow::markLine(int line, const QColor& colour)
{
    CodeEditor* editor = form->plainTextEditCodeEdit;
    // A run position past the end of the text (the text was replaced while paused, or
    // the run waits after its last line) has no line to mark.
    if (line >= editor->document()->blockCount())
        line = -1;
    editor->markColor = colour;
    editor->markedLine = line;
    editor->highlightCurrentLine();
    if (line > 0)
    {
        // Via the document end, so the line scrolls into view near the top.
        QTextCursor cursor = editor->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
        editor->setTextCursor(QTextCursor(editor->document()->findBlockByNumber(line)));
    }
}
