#pragma once

#include "SlideshowPlayer.h"

#include <QMainWindow>
#include <memory>

namespace Ui
{
class MainWindow;
}

class QCloseEvent;
class QColor;
class QMoveEvent;
class QResizeEvent;

// The slideshow editor: edits a .dia script and test-runs it with its own player.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Left presses on the display and the overlays are shots.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The line of the most recent error message, 1-based; -1 when it named none.
    int LastErrorLine() const { return lastErrorLine; }
    const QString& CurrentFile() const { return currentFile; }

    // Opens a script as Open does with a chosen file, after asking about unsaved
    // edits; false when the file could not be read (the user has been told) or the
    // user kept the edits.
    bool OpenFile(const QString& fileName);

public slots:
    void on_pushButtonStop_clicked();
    void on_pushButtonStep_clicked();
    void on_pushButtonPlay_clicked();
    void DisplayError(QString Err);
    void on_pushButtonClearErrors_clicked();
    void on_checkBoxVarsSys_stateChanged(int arg1);
    void on_checkBoxVarsHit_stateChanged(int arg1);
    void on_checkBoxVarsKey_stateChanged(int arg1);
    void on_checkBoxVarsText_stateChanged(int arg1);
    void on_checkBoxVarsDecal_stateChanged(int arg1);
    void moveEvent(QMoveEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;
    void UpdateVariabeleList();
    void on_actionNeu_triggered();
    void on_action_ffnen_triggered();
    void on_actionSpeichern_triggered();
    void on_PlayingEnded();
    void on_file_opened(QString filename);
    void on_actionSpeichern_unter_triggered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setEditorLocked(bool locked);
    void updatePlayButtonText();
    void markLine(int line, const QColor& colour);
    // Copies the editor text into the player when no run is in progress; false when
    // there is nothing to run.
    bool takeScriptForNewRun();
    // Asks what to do with unsaved edits before they would be lost; false: keep them
    // (the user cancelled, or the save did not happen).
    bool settleUnsavedChanges();
    // Writes the editor text to fileName; tells the user when that fails.
    bool writeScript(const QString& fileName);
    // Reads a script into the editor; tells the user when that fails.
    bool readScript(const QString& fileName);

    std::unique_ptr<Ui::MainWindow> form;
    SlideshowPlayer player;
    QString currentFile;
    int lastErrorLine = -1;
};
