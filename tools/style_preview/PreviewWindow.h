#pragma once

#include <QMainWindow>

class QWidget;

// Shows every kind of widget the station's pages use, so that the style sheet can be
// judged in one look: tool buttons with all icons, group boxes, sliders, spin boxes,
// combo boxes, tabs, lists, trees, tables, progress bars, check boxes, radio buttons,
// line edits, scroll bars, menu bar and status bar.
class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PreviewWindow(QWidget* parent = nullptr);

private:
    QWidget* BuildToolColumn();
    QWidget* BuildControlsPage();
    QWidget* BuildViewsPage();
    QWidget* BuildPicturesPage();
};
