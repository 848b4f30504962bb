/*
 * Fills a main window with sample widgets in fixed states, among them checked, default, disabled
 * and selected ones. It also shows the icons and pictures of the resource folder ":/Gui/Img/", so
 * the program's look can be judged in one place. Nothing is connected: values are set once and the
 * controls do nothing else. The constructor builds the menu bar, status bar and top row of tool
 * buttons, then places the tool column and three tab pages. Each of these is built by its own
 * Build method, parented to the window and handed back for the constructor to lay out.
 */
#include "PreviewWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Buttons made here are checkable and auto-exclusive, and auto-exclusivity groups the buttons of
// one parent. The four top buttons form one group and the four of the tool column another, and at
// most one in each stays checked.
QToolButton* MakeToolButton(const QString& icon, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(QIcon(":/Gui/Img/" + icon + ".png"));
    b->setIconSize(QSize(40, 40));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(60);
    return b;
}

// Only pictures wider than maxWidth are scaled down, keeping their aspect ratio, while narrower
// ones keep their size. A name with no resource yields a null pixmap, so the label stays empty and
// only its tool tip tells which picture was meant.
QLabel* MakePicture(const QString& name, int maxWidth, QWidget* parent)
{
    auto* l = new QLabel(parent);
    QPixmap p(":/Gui/Img/" + name + ".png");
    if (p.width() > maxWidth)
        p = p.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    l->setPixmap(p);
    l->setToolTip(name);
    return l;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QMainWindow(parent)
{
    // ORKA_VERSION is joined to the surrounding literals at compile time, so it has to expand to a
    // string literal.
    setWindowTitle("ORKA Video V" ORKA_VERSION " - Style");

    QMenu* file = menuBar()->addMenu("Datei");
    file->addAction("Öffnen");
    file->addAction("Speichern");
    file->addSeparator();
    QAction* check = file->addAction("Vollbild");
    check->setCheckable(true);
    check->setChecked(true);
    menuBar()->addMenu("Ansicht");
    menuBar()->addMenu("Hilfe");
    statusBar()->showMessage("Kamera: Revar Simulator - 60 fps");

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);

    auto* frameMenu = new QFrame(central);
    auto* top = new QHBoxLayout(frameMenu);
    top->setContentsMargins(0, 0, 0, 0);
    // Each pair gives the icon's file name first and the button text second.
    for (const auto& [icon, text] :
         {std::pair{"Open", "Open"}, {"Save", "Save"}, {"Settings", "Settings"}, {"ExitApp", "Exit"}})
        top->addWidget(MakeToolButton(icon, text, frameMenu));
    top->addStretch();
    outer->addWidget(frameMenu);

    auto* body = new QHBoxLayout;
    body->addWidget(BuildToolColumn());
    auto* tabs = new QTabWidget(central);
    tabs->addTab(BuildControlsPage(), "Einstellungen");
    tabs->addTab(BuildViewsPage(), "Listen");
    tabs->addTab(BuildPicturesPage(), "Bilder");
    auto* off = new QWidget(tabs);
    tabs->addTab(off, "Gesperrt");
    // Index 3 is this tab because it is the fourth one added; inserting a tab before it would
    // disable another page.
    tabs->setTabEnabled(3, false);
    body->addWidget(tabs, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    resize(1180, 820);
}

QWidget* PreviewWindow::BuildToolColumn()
{
    auto* column = new QWidget(this);
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(MakeToolButton("Camera", "Camera", column));
    l->addWidget(MakeToolButton("Game", "Weapons", column));
    l->addWidget(MakeToolButton("Files", "Files", column));
    QToolButton* player = MakeToolButton("Player", "Player", column);
    // Checking Player shows the checked state, and auto-exclusivity unchecks any other button of
    // the column.
    player->setChecked(true);
    l->addWidget(player);
    l->addStretch();

    // The icons carried without a use today, so they get looked at too.
    auto* spare = new QGridLayout;
    const QStringList names = {"Play", "Pause",         "Stop",   "Timer",     "Fullscreen", "FullscreenExit",
                               "New",  "AddRingTarget", "Target", "Duplicate", "Delete",     "HitBig"};
    // Twelve names fill six rows of two: index i goes to row i / 2, column i % 2, so Target at
    // index 8 sits in row 4, column 0. These buttons are neither checkable nor exclusive.
    for (int i = 0; i < names.size(); ++i)
    {
        auto* b = new QToolButton(column);
        b->setIcon(QIcon(":/Gui/Img/" + names[i] + ".png"));
        b->setIconSize(QSize(28, 28));
        b->setToolTip(names[i]);
        spare->addWidget(b, i / 2, i % 2);
    }
    l->addLayout(spare);
    return column;
}

// Each group box shows a normal, a chosen and a disabled variant of its kind of control. The grid
// places them two per row, with the calibration group spanning both columns in row 2.
QWidget* PreviewWindow::BuildControlsPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);

    auto* lang = new QGroupBox("Sprache", page);
    auto* ll = new QVBoxLayout(lang);
    auto* de = new QRadioButton("Deutsch", lang);
    de->setChecked(true);
    ll->addWidget(de);
    ll->addWidget(new QRadioButton("Französisch", lang));
    ll->addWidget(new QRadioButton("Englisch", lang));
    auto* es = new QRadioButton("Spanisch (gesperrt)", lang);
    es->setEnabled(false);
    ll->addWidget(es);
    grid->addWidget(lang, 0, 0);

    auto* sound = new QGroupBox("Sound", page);
    auto* sl = new QGridLayout(sound);
    sl->addWidget(new QLabel("Lautstärke Schuss", sound), 0, 0);
    auto* s1 = new QSlider(Qt::Horizontal, sound);
    s1->setRange(0, 100);
    s1->setValue(30);
    sl->addWidget(s1, 0, 1);
    sl->addWidget(new QLabel("Lautstärke Video", sound), 1, 0);
    auto* s2 = new QSlider(Qt::Horizontal, sound);
    // The sliders differ in range: 0 to 100, 0 to 99, and for s3 the QSlider default of 0 to 99,
    // in which 50 sits in the middle.
    s2->setRange(0, 99);
    s2->setValue(70);
    sl->addWidget(s2, 1, 1);
    sl->addWidget(new QLabel("Gesperrt", sound), 2, 0);
    auto* s3 = new QSlider(Qt::Horizontal, sound);
    s3->setValue(50);
    s3->setEnabled(false);
    sl->addWidget(s3, 2, 1);
    grid->addWidget(sound, 0, 1);

    auto* pause = new QGroupBox("Pausiertes Video", page);
    auto* pl = new QGridLayout(pause);
    auto* cont = new QRadioButton("automatisch Fortsetzten nach:", pause);
    cont->setChecked(true);
    pl->addWidget(cont, 0, 0);
    auto* d = new QDoubleSpinBox(pause);
    d->setDecimals(1);
    // Spans 0.2 to 30 seconds in steps of 0.2, shown with one decimal, starting at 3.0.
    d->setRange(0.2, 30.0);
    d->setSingleStep(0.2);
    d->setValue(3.0);
    pl->addWidget(d, 0, 1);
    pl->addWidget(new QRadioButton("Fortsetzten durch Schuss ins Bild", pause), 1, 0, 1, 2);
    pl->addWidget(new QLabel("Countdown", pause), 2, 0);
    auto* sb = new QSpinBox(pause);
    sb->setRange(1, 30);
    sb->setValue(3);
    sb->setSuffix(" s");
    pl->addWidget(sb, 2, 1);
    auto* sbOff = new QSpinBox(pause);
    sbOff->setEnabled(false);
    pl->addWidget(new QLabel("Gesperrt", pause), 3, 0);
    pl->addWidget(sbOff, 3, 1);
    grid->addWidget(pause, 1, 0);

    auto* cam = new QGroupBox("Kamera-Verzögerung", page);
    cam->setCheckable(true);
    auto* cl = new QGridLayout(cam);
    auto* combo = new QComboBox(cam);
    combo->addItems({"Revar Simulator", "USB Kamera", "NoCam"});
    cl->addWidget(new QLabel("Kamera", cam), 0, 0);
    cl->addWidget(combo, 0, 1);
    auto* edit = new QLineEdit("Pistole P8", cam);
    cl->addWidget(new QLabel("Name", cam), 1, 0);
    cl->addWidget(edit, 1, 1);
    auto* empty = new QLineEdit(cam);
    empty->setPlaceholderText("Neue Waffe");
    cl->addWidget(empty, 2, 1);
    auto* flip = new QCheckBox("Video spiegeln", cam);
    flip->setChecked(true);
    cl->addWidget(flip, 3, 0, 1, 2);
    cl->addWidget(new QCheckBox("Bildeffekte", cam), 4, 0, 1, 2);
    auto* offCheck = new QCheckBox("Gesperrt", cam);
    offCheck->setChecked(true);
    offCheck->setEnabled(false);
    cl->addWidget(offCheck, 5, 0, 1, 2);
    grid->addWidget(cam, 1, 1);

    auto* progress = new QGroupBox("Kalibrierung", page);
    auto* prl = new QVBoxLayout(progress);
    auto* bar = new QProgressBar(progress);
    bar->setValue(62);
    prl->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton("Automatisch", progress));
    auto* def = new QPushButton("Trainer Modus starten", progress);
    def->setDefault(true);
    buttons->addWidget(def);
    auto* dis = new QPushButton("Gesperrt", progress);
    dis->setEnabled(false);
    buttons->addWidget(dis);
    prl->addLayout(buttons);
    grid->addWidget(progress, 2, 0, 1, 2);
    // The empty row 3 takes all spare height, which keeps the groups at the top of the page.
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* PreviewWindow::BuildViewsPage()
{
    auto* page = new QWidget(this);
    // Tree, list and table share the row in the ratio 1 : 1 : 2 set by the stretch factors passed
    // to addWidget.
    auto* l = new QHBoxLayout(page);

    auto* tree = new QTreeWidget(page);
    tree->setHeaderLabel("Ordner");
    auto* root = new QTreeWidgetItem(tree, {"home"});
    // Each folder gets one child, so it shows an expander. Only home is expanded, so the folders
    // appear collapsed, and the first one, demo, starts selected.
    for (const char* name : {"demo", "Videos", "Slideshows", "Bilder"})
    {
        auto* child = new QTreeWidgetItem(root, {name});
        new QTreeWidgetItem(child, {"Unterordner"});
    }
    tree->expandItem(root);
    tree->setCurrentItem(root->child(0));
    l->addWidget(tree, 1);

    auto* list = new QListWidget(page);
    // Thirty entries make the list scroll, from Demo_1.mp4 with [0:11] to Demo_30.mp4 with [0:40],
    // and row 2 is the third entry.
    for (int i = 1; i <= 30; ++i)
        list->addItem(QString("Demo_%1.mp4                [0:%2]").arg(i).arg(i + 10));
    list->setCurrentRow(2);
    l->addWidget(list, 1);

    auto* table = new QTableWidget(12, 3, page);
    table->setHorizontalHeaderLabels({"Variable", "Wert", "Art"});
    table->setAlternatingRowColors(true);
    // Column Wert holds r × 1.25, so row 3 shows 3.75 and row 0 shows 0. The last column stretches
    // to the table's width, and the second row starts selected.
    for (int r = 0; r < 12; ++r)
    {
        table->setItem(r, 0, new QTableWidgetItem(QString("$HIT_%1").arg(r)));
        table->setItem(r, 1, new QTableWidgetItem(QString::number(r * 1.25)));
        table->setItem(r, 2, new QTableWidgetItem("System"));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->selectRow(1);
    l->addWidget(table, 2);
    return page;
}

QWidget* PreviewWindow::BuildPicturesPage()
{
    auto* page = new QWidget(this);
    auto* l = new QGridLayout(page);
    // The large pictures are capped at 420 and 320 pixels wide, and the four markers at 64 in a
    // row below them. The empty row 2 takes the spare height.
    l->addWidget(MakePicture("OrkaVideo", 420, page), 0, 0);
    l->addWidget(MakePicture("NoCam", 320, page), 0, 1);
    auto* marker = new QHBoxLayout;
    marker->addWidget(MakePicture("HitBig", 64, page));
    marker->addWidget(MakePicture("ArrowUp", 64, page));
    marker->addWidget(MakePicture("ArrowDown", 64, page));
    marker->addWidget(MakePicture("Tick", 64, page));
    marker->addStretch();
    l->addLayout(marker, 1, 0, 1, 2);
    l->setRowStretch(2, 1);
    return page;
}
