// The media library: the folder tree, the media files of a folder as thumbnails with captions, and
// the playlist that the player walks down (also shown on the player page).

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/MediaCaption.h"
#include "player/MediaKinds.h"
#include "player/ThumbnailCache.h"
#include "player/VideoThumbnailer.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QImageReader>
#include <QListWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeView>
#include <QtConcurrent/QtConcurrentRun>

namespace
{
const QSize ThumbnailSize(256, 196);
const QSize FileItemSize(256, 260);
const QSize PlaylistItemSize(280, 76);
const char* const Organisation = "Vuvivoz ORKA";
const char* const Application = "ORKA Video";
const char* const LastDirectoryKey = "LastDirectory";
const int ListDrawIntervalMs = 200;

// Where there are no drive letters, the user's home folder stands for "C:\".
QString DefaultFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    return QDir::homePath();
#endif
}

// The picture a slideshow opens first, as its preview shows it, read at thumbnail size. Loading the
// show into the player would decode every picture of its folder for one thumbnail.
QImage SlideshowThumbnail(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
    {
        const QStringList lines =
            QString::fromUtf8(file.read(1024 * 1024)).split(QRegularExpression(QStringLiteral("[\r\n]")));
        for (const QString& line : lines)
        {
            if (!line.startsWith(QLatin1String("OPEN")) || line.startsWith(QLatin1String("OPEN_")))
                continue;
            QString name = line.mid(5);
            name.remove(QLatin1Char('"'));
            QImageReader reader(QFileInfo(path).absolutePath() + QLatin1Char('/') + name.simplified());
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(ThumbnailSize * 2, Qt::KeepAspectRatio).boundedTo(size));
            return reader.read();
        }
    }
    return QImage(QStringLiteral(":Gui/Img/OrkaSlideshow.png"));
}

QStringList MediaPatterns()
{
    return {QStringLiteral("*.avi"), QStringLiteral("*.wmv"), QStringLiteral("*.mp4"),
            QStringLiteral("*.mpg"), QStringLiteral("*.jpg"), QStringLiteral("*.png"),
            QStringLiteral("*.bmp"), QStringLiteral("*.dia")};
}
} // namespace

void MainWindow::SetupFileBrowser()
{
    Thumbnails = std::make_unique<ThumbnailCache>();
    Thumbnailer = std::make_unique<VideoThumbnailer>();

    FolderModel = new QFileSystemModel(this);
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    const QSettings settings(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
    CurrentFolder = settings.value(QString::fromLatin1(LastDirectoryKey), DefaultFolder()).toString();
    if (!QFileInfo(CurrentFolder).isDir())
        CurrentFolder = DefaultFolder();
    FolderModel->setRootPath(QDir::rootPath());

    ui->treeViewFolders->setModel(FolderModel);
    for (int column = 1; column <= 3; ++column)
        ui->treeViewFolders->hideColumn(column);
    // Deep folders keep their names readable: the tree scrolls sideways instead of eliding them.
    ui->treeViewFolders->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui->treeViewFolders->header()->setStretchLastSection(false);

    QListWidget* files = ui->listWidgetFiles;
    files->setViewMode(QListView::IconMode);
    files->setGridSize(QSize(288, 288));
    files->setFlow(QListView::LeftToRight);
    files->setIconSize(QSize(256, 192));
    files->setResizeMode(QListView::Adjust);
    files->setMovement(QListView::Snap);
    files->setDragDropMode(QAbstractItemView::DragOnly);
    files->setWordWrap(true);
    // Every row has the same size: adding one need not measure the others.
    files->setUniformItemSizes(true);

    QListWidget* playlist = ui->listWidgetPlaylist;
    playlist->setDragDropMode(QAbstractItemView::DropOnly);
    playlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playlist->setMinimumWidth(250);
    playlist->setIconSize(QSize(96, 72));
    ui->listViewPlaylistPlayer->setModel(playlist->model());
    ui->listViewPlaylistPlayer->setIconSize(QSize(96, 72));
    ui->listViewPlaylistPlayer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listViewPlaylistPlayer->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The player page is shown at start, so this lists nothing: the list fills on a folder click.
    ListFolder(CurrentFolder);
    ShowFolderInTree(CurrentFolder);
}

bool MainWindow::StartInFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!FolderModel || !info.isDir())
        return false;
    // Not remembered: only a click on a folder changes the folder of the next start.
    CurrentFolder = info.absoluteFilePath();
    ShowFolderInTree(CurrentFolder);
    return true;
}

void MainWindow::ShowFolderInTree(const QString& folder)
{
    const QModelIndex index = FolderModel->index(folder);
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        ui->treeViewFolders->expand(up);
    ui->treeViewFolders->setCurrentIndex(index);
    ui->treeViewFolders->scrollTo(index);
}

void MainWindow::on_treeViewFolders_clicked(const QModelIndex& index)
{
    if (!FolderModel)
        return;
    const QString folder = FolderModel->fileInfo(index).absoluteFilePath();
    QSettings settings(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
    settings.setValue(QString::fromLatin1(LastDirectoryKey), folder);
    ListFolder(folder);
}

void MainWindow::ListFolder(const QString& folder)
{
    CurrentFolder = folder;
    const QDir dir(folder);
    const QStringList names = dir.entryList(MediaPatterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
    LoadTargetDistances(folder);
    QListWidget* files = ui->listWidgetFiles;
    files->clear();
    // Drawing the growing list after every item would cost more than the cached thumbnails: the
    // list is drawn a few times a second while it fills.
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    for (const QString& name : names)
    {
        if (CurrentFolder != folder || ui->stackedWidget->currentIndex() != PageFiles)
            break;
        if (QListWidgetItem* item = CreateMediaItem(dir.absoluteFilePath(name)))
            files->addItem(item);
        const bool draw = sinceDrawn.elapsed() >= ListDrawIntervalMs;
        files->setUpdatesEnabled(draw);
        if (draw)
            sinceDrawn.restart();
        // After every item, so that the window never waits for more than one thumbnail and a click
        // on another folder or page ends this listing.
        QCoreApplication::processEvents();
    }
    files->setUpdatesEnabled(true);
    // Once per listing, whether it ran to its end or not: the cache never outgrows its size.
    if (Thumbnails && CurrentFolder == folder)
        Thumbnails->Prune();
}

QListWidgetItem* MainWindow::CreateMediaItem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
    {
        qDebug() << "Does not exist" << path;
        return nullptr;
    }
    auto* item = new QListWidgetItem();
    item->setData(Qt::UserRole, path);
    QString kind = QString::fromLatin1(MediaCaption::KindPicture);
    QImage thumbnail(ThumbnailSize, QImage::Format_RGB888);
    thumbnail.fill(Qt::black);
    int distance = 0;

    ThumbnailCache::Entry cached;
    switch (MediaKindOf(path))
    {
    case MediaKind::Video:
        if (Thumbnails && Thumbnails->Find(info, cached))
        {
            thumbnail = cached.Thumbnail;
            kind = cached.KindText;
        }
        else
        {
            const VideoThumbnailer::Result video = ReadVideoThumbnail(path);
            if (!video.Opened)
            {
                qDebug() << "cant open Media file" << path;
                thumbnail = QImage(QStringLiteral(":Gui/Img/OrkaVideo.png"));
                kind = QString::fromLatin1(MediaCaption::KindUnreadable);
            }
            else
            {
                // A video without a picture one second in keeps the black thumbnail and counts
                // as a picture.
                if (!video.Picture.isNull())
                {
                    thumbnail = video.Picture;
                    kind = MediaCaption::VideoKindText(video.FrameCount, video.Fps);
                }
                if (Thumbnails)
                    Thumbnails->Store(info, {thumbnail, kind});
            }
        }
        distance = qMax(0, TargetDistance(info.fileName()));
        break;
    case MediaKind::Slideshow:
        thumbnail = SlideshowThumbnail(path);
        kind = QString::fromLatin1(MediaCaption::KindSlideshow);
        break;
    case MediaKind::Image:
    case MediaKind::None:
        if (Thumbnails && Thumbnails->Find(info, cached))
        {
            thumbnail = cached.Thumbnail;
        }
        else
        {
            // Scaled while reading: a large photo is never decoded whole for a thumbnail.
            QImageReader reader(path);
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(ThumbnailSize * 2, Qt::KeepAspectRatio).boundedTo(size));
            const QImage picture = reader.read();
            // A picture that cannot be read keeps the empty thumbnail.
            if (!picture.isNull())
            {
                thumbnail = picture;
                if (Thumbnails)
                    Thumbnails->Store(info, {thumbnail.scaled(ThumbnailSize, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation),
                                             kind});
            }
        }
        break;
    }

    item->setIcon(QIcon(
        QPixmap::fromImage(thumbnail.scaled(ThumbnailSize, Qt::IgnoreAspectRatio, Qt::FastTransformation))));
    item->setText(MediaCaption::Caption(info.fileName(), kind, distance));
    item->setSizeHint(FileItemSize);
    return item;
}

VideoThumbnailer::Result MainWindow::ReadVideoThumbnail(const QString& path)
{
    if (!Thumbnailer)
        return VideoThumbnailer::Result();
    // Decoding a frame of a large video takes a while: it happens on a worker thread (the thumbnails'
    // decoder is their own), while the window goes on painting and its timers keep running. Clicks
    // wait for the listing's next turn, so nothing starts another thumbnail meanwhile.
    QFuture<VideoThumbnailer::Result> pending =
        QtConcurrent::run([this, path] { return Thumbnailer->Read(path, ThumbnailSize); });
    QFutureWatcher<VideoThumbnailer::Result> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(pending);
    if (!pending.isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    // Also when the wait ended early (the program quitting): the thread is done before this returns.
    return pending.result();
}

void MainWindow::OpenMediaItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    ui->spinBoxTargetDist->setValue(MediaCaption::DistanceOf(item->text()));
    StartMedia(path, true);
    ui->toolButtonPlayer->click();
    PlaylistRow = -1;
}

void MainWindow::on_listWidgetFiles_itemDoubleClicked(QListWidgetItem* item)
{
    OpenMediaItem(item);
}

void MainWindow::on_listWidgetPlaylist_itemDoubleClicked(QListWidgetItem* item)
{
    if (item)
        OpenPlaylistRow(ui->listWidgetPlaylist->row(item));
}

void MainWindow::on_listViewPlaylistPlayer_doubleClicked(const QModelIndex& index)
{
    OpenPlaylistRow(index.row());
}

bool MainWindow::OpenPlaylistRow(int row)
{
    QListWidgetItem* item = ui->listWidgetPlaylist->item(row);
    if (!item)
        return false;
    OpenMediaItem(item);
    PlaylistRow = row;
    // Both views mark the row that plays, also when the player walked on to it by itself.
    ui->listWidgetPlaylist->setCurrentRow(row);
    ui->listViewPlaylistPlayer->setCurrentIndex(ui->listViewPlaylistPlayer->model()->index(row, 0));
    return true;
}

void MainWindow::OpenMediaFile(const QString& path)
{
    const QFileInfo info(path);
    const QStringList playlist = PlaylistPaths();
    for (int row = 0; row < playlist.size(); ++row)
        if (QFileInfo(playlist[row]).absoluteFilePath() == info.absoluteFilePath())
        {
            // Played from its row, the next-video option walks on from there.
            OpenPlaylistRow(row);
            return;
        }
    // No item carries its distance: read it where the caption reads it.
    int distance = 0;
    if (IsVideoFile(path))
    {
        LoadTargetDistances(info.absolutePath());
        distance = qMax(0, TargetDistance(info.fileName()));
    }
    ui->spinBoxTargetDist->setValue(distance);
    StartMedia(path, true);
}

QString MainWindow::PlaylistRowPath(int row) const
{
    const QListWidgetItem* item = ui->listWidgetPlaylist->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void MainWindow::on_listWidgetPlaylist_itemChanged(QListWidgetItem* item)
{
    if (item)
        item->setSizeHint(PlaylistItemSize);
}

void MainWindow::on_pushButtonDeleteItemFromPlaylist_clicked()
{
    QListWidget* playlist = ui->listWidgetPlaylist;
    if (playlist->currentRow() >= 0)
        delete playlist->takeItem(playlist->currentRow());
}

void MainWindow::on_pushButtonDeleteItemClearPlaylist_clicked()
{
    ui->listWidgetPlaylist->clear();
}

bool MainWindow::AddToPlaylist(const QString& path)
{
    LoadTargetDistances(QFileInfo(path).absolutePath());
    QListWidgetItem* item = CreateMediaItem(path);
    if (!item)
    {
        qDebug() << "NoNewItem";
        return false;
    }
    item->setSizeHint(PlaylistItemSize);
    ui->listWidgetPlaylist->addItem(item);
    return true;
}

QStringList MainWindow::PlaylistPaths() const
{
    QStringList paths;
    for (int row = 0; row < ui->listWidgetPlaylist->count(); ++row)
        paths.append(ui->listWidgetPlaylist->item(row)->data(Qt::UserRole).toString());
    return paths;
}
