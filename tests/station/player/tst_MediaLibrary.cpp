// The media library on the real libraries: listing a folder with captions and distances, what ends
// a listing, the playlist (drop, delete, clear, restore), opening rows and walking down the
// playlist at the end of a media, the remembered folder and the thumbnail cache.

#include "MainWindow.h"

#include "ImageLabel.h"
#include "SettingsFile.h"
#include "SlideshowPlayer.h"
#include "TestVideos.h"
#include "player/MediaKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{
// Config and cache folders of the test's own, set before anything reads them.
QTemporaryDir* Home = nullptr;
} // namespace

// init builds a fresh MainWindow for each test and cleanup destroys it. The settings store and
// thumbnail cache under Home are not reset between tests, so values written by one test stay for
// the rest of the run. Folder contents are made once in initTestCase and only read afterwards.
class tst_MediaLibrary : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it constructs the QApplication, so these variables are set
    // before QSettings or any cache location is first resolved.
    static void initMain()
    {
        Home = new QTemporaryDir();
        // On Linux the XDG variables move QSettings' file and the cache locations into the
        // temporary folder, so the user's own settings and thumbnails are not read or written.
        qputenv("XDG_CONFIG_HOME", Home->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", Home->filePath(QStringLiteral("cache")).toUtf8());
        // Set before any window exists, so every MainWindow in the run starts with REVAR_SIMULATOR
        // set to /dev/null.
        qputenv("REVAR_SIMULATOR", "/dev/null");
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileListEmptyAfterStart();
    void listingCaptionsKindsAndDistance();
    void doubleClickOpensWithDistance();
    void openByNameTakesTheCaptionsDistance_data();
    void openByNameTakesTheCaptionsDistance();
    void listingEndedBy_data();
    void listingEndedBy();
    void folderClickIsRemembered();
    void startInAnotherFolderRemembersNothing();
    void secondListingComesFromTheCache();
    void playlistDropDeleteClear();
    void playlistRestoreSkipsMissingFile();
    void nextAtEndWalksDownThePlaylist();
    void thumbnailsLeaveTheOpenVideoAlone();
    void openSettingsWhileMediaShows_data();
    void openSettingsWhileMediaShows();

private:
    // Returns the path written, or an empty string when the open fails or fewer bytes are written;
    // callers check for empty inside QVERIFY.
    QString Write(const QString& folder, const QString& name, const QByteArray& content);
    QString WritePicture(const QString& folder, const QString& name, const QColor& colour);
    QStringList Captions() const;
    // The clip's frame number on the picture label, -1 without one.
    int ShownFrame() const;
    QListWidget* List(const char* name) const { return Window->findChild<QListWidget*>(QLatin1String(name)); }

    QTemporaryDir Dir;
    QString Media;  // clip, pictures, slideshow, distances
    QString Many;   // many pictures
    QString Other;  // one picture
    QString Second; // a video of another rate, outside the listed folders
    std::unique_ptr<MainWindow> Window;
};

QString tst_MediaLibrary::Write(const QString& folder, const QString& name, const QByteArray& content)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// Saves a 64×48 image of one colour as PNG; returns the path, or an empty string if saving fails.
QString tst_MediaLibrary::WritePicture(const QString& folder, const QString& name, const QColor& colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path, "PNG") ? path : QString();
}

// Builds the fixture once. media holds one file of each kind plus files that must be skipped or
// classified by suffix. many holds 30 pictures for the interrupted listing, and other holds a
// single picture.
void tst_MediaLibrary::initTestCase()
{
    QVERIFY(Dir.isValid());
    Media = Dir.filePath(QStringLiteral("media"));
    Many = Dir.filePath(QStringLiteral("many"));
    Other = Dir.filePath(QStringLiteral("other"));
    for (const QString& folder : {Media, Many, Other})
        QVERIFY(QDir().mkpath(folder));

    // 65 frames at one frame a second: 65 s.
    QTemporaryDir clips;
    QString error;
    // On failure Make leaves an empty path and fills error, which QVERIFY2 then prints.
    const QString clip = TestVideos::Make(clips, QStringLiteral("clip.mp4"), 65, QStringLiteral("1"),
                                          {"-c:v", "libx264"}, &error);
    QVERIFY2(!clip.isEmpty(), qPrintable(error));
    // The local QTemporaryDir is removed when initTestCase returns, so each clip is copied into
    // Dir first.
    QVERIFY(QFile::copy(clip, Media + QStringLiteral("/clip.mp4")));
    // Sixty frames at a rate of 25, unlike the clip's rate of 1.
    const QString second = TestVideos::Make(clips, QStringLiteral("second.mp4"), 60, QStringLiteral("25"),
                                            {"-c:v", "libx264"}, &error);
    QVERIFY2(!second.isEmpty(), qPrintable(error));
    // Placed directly in Dir, outside media, many and other, so no listing or distance file covers
    // it.
    Second = Dir.filePath(QStringLiteral("second.mp4"));
    QVERIFY(QFile::copy(second, Second));
    // 4096 bytes of filler behind a video suffix; the listing captions it "----".
    QVERIFY(!Write(Media, QStringLiteral("broken.mp4"), QByteArray(4096, 'x')).isEmpty());
    QVERIFY(!WritePicture(Media, QStringLiteral("a.png"), Qt::red).isEmpty());
    // Listed (the patterns ignore case) but a picture by its suffix.
    QVERIFY(QFile::copy(Media + QStringLiteral("/a.png"), Media + QStringLiteral("/CLIP.AVI")));
    QVERIFY(!WritePicture(Media, QStringLiteral("start.png"), Qt::blue).isEmpty());
    // The script names start.png, so that picture must stay in media.
    QVERIFY(!Write(Media, QStringLiteral("show.dia"), "OPEN \"start.png\"\nWAIT 100\n").isEmpty());
    // Has no media suffix and must not appear in the listing.
    QVERIFY(!Write(Media, QStringLiteral("notes.txt"), "not media").isEmpty());
    // Gives clip.mp4 the distance 25. It appears as the "25 m" caption line and in the spin box
    // when the clip opens; the text file itself is not listed.
    QVERIFY(!Write(Media, QStringLiteral("TargetDistances.txt"), "clip.mp4|25\n").isEmpty());
    // Padding to two digits (p00 to p29) keeps name order equal to numeric order.
    for (int i = 0; i < 30; ++i)
        QVERIFY(!WritePicture(Many, QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), Qt::green)
                     .isEmpty());
    QVERIFY(!WritePicture(Other, QStringLiteral("only.png"), Qt::yellow).isEmpty());
}

void tst_MediaLibrary::init()
{
    Window = std::make_unique<MainWindow>();
    // QTRY_VERIFY polls with event processing until the button is disabled, meaning no media is
    // open. isEnabled is used because the window is never shown.
    QTRY_VERIFY(!Window->findChild<QWidget*>(QStringLiteral("pushButtonPlayPause"))->isEnabled());
}

void tst_MediaLibrary::cleanup()
{
    Window.reset();
}

QStringList tst_MediaLibrary::Captions() const
{
    QStringList captions;
    QListWidget* files = List("listWidgetFiles");
    for (int row = 0; row < files->count(); ++row)
        captions.append(files->item(row)->text());
    return captions;
}

void tst_MediaLibrary::fileListEmptyAfterStart()
{
    QCOMPARE(List("listWidgetFiles")->count(), 0);
    // Starting does not list the current folder, even though that folder exists.
    QVERIFY(QFileInfo(Window->CurrentFolderPath()).isDir());
}

void tst_MediaLibrary::listingCaptionsKindsAndDistance()
{
    Window->ShowPage(MainWindow::PageFiles);
    // ListFolder processes events while it adds rows and returns once the listing is finished.
    Window->ListFolder(Media);
    // Name order ignoring case: CLIP.AVI comes before clip.mp4.
    const QStringList expected = {
        QStringLiteral("a.png\r\nBILD"),    QStringLiteral("broken.mp4\r\n----"),
        QStringLiteral("CLIP.AVI\r\nBILD"), QStringLiteral("clip.mp4\r\n[1:05]\r\n25 m"),
        QStringLiteral("show.dia\r\nSHOW"), QStringLiteral("start.png\r\nBILD"),
    };
    QCOMPARE(Captions(), expected);
    QListWidget* files = List("listWidgetFiles");
    // Row 3 is clip.mp4 in the expected order, and its UserRole holds the absolute path used to
    // open it.
    QCOMPARE(files->item(3)->data(Qt::UserRole).toString(),
             QDir(Media).absoluteFilePath(QStringLiteral("clip.mp4")));
    QCOMPARE(files->item(3)->sizeHint(), QSize(256, 260));
    QVERIFY(!files->item(3)->icon().isNull());
}

void tst_MediaLibrary::doubleClickOpensWithDistance()
{
    Window->ShowPage(MainWindow::PageFiles);
    Window->ListFolder(Media);
    QListWidget* files = List("listWidgetFiles");
    QVERIFY(files->count() > 3);
    // Row 3 is clip.mp4, and its third caption line carries the 25 that must reach the spin box.
    Window->OpenMediaItem(files->item(3));
    QCOMPARE(Window->findChild<QSpinBox*>(QStringLiteral("spinBoxTargetDist"))->value(), 25);
    QCOMPARE(Window->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(),
             int(MainWindow::PageVideo));
    QCOMPARE(Window->CurrentMediaPath(), QDir(Media).absoluteFilePath(QStringLiteral("clip.mp4")));
}

void tst_MediaLibrary::openByNameTakesTheCaptionsDistance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inPlaylist");
    QTest::addColumn<int>("distance");

    // Second lies in a folder without distances; the spin box shows 70 before each opening.
    QTest::newRow("video with a distance") << "media/clip.mp4" << false << 25;
    QTest::newRow("video without one") << "second.mp4" << false << 0;
    QTest::newRow("picture") << "media/a.png" << false << 0;
    QTest::newRow("video in the playlist") << "media/clip.mp4" << true << 25;
}

void tst_MediaLibrary::openByNameTakesTheCaptionsDistance()
{
    QFETCH(QString, name);
    QFETCH(bool, inPlaylist);
    QFETCH(int, distance);

    // Names are relative to Dir, so "media/clip.mp4" resolves into Media and "second.mp4" resolves
    // to Second.
    const QString path = Dir.filePath(name);
    if (inPlaylist)
    {
        // a.png goes first, so the clip lands on row 1. This shows that opening by path selects
        // the matching row rather than row 0.
        QVERIFY(Window->AddToPlaylist(Media + QStringLiteral("/a.png")));
        QVERIFY(Window->AddToPlaylist(path));
    }
    auto* spin = Window->findChild<QSpinBox*>(QStringLiteral("spinBoxTargetDist"));
    // No row expects 70, so each check proves the opening set the spin box, including setting it
    // to 0.
    spin->setValue(70);
    Window->OpenMediaFile(path);
    QCOMPARE(QFileInfo(Window->CurrentMediaPath()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(spin->value(), distance);
    // -1 means no playlist row is selected when the opened file is not in the playlist.
    QCOMPARE(List("listWidgetPlaylist")->currentRow(), inPlaylist ? 1 : -1);
}

void tst_MediaLibrary::listingEndedBy_data()
{
    QTest::addColumn<bool>("byFolder");
    QTest::newRow("another folder") << true;
    QTest::newRow("another page") << false;
}

void tst_MediaLibrary::listingEndedBy()
{
    QFETCH(bool, byFolder);
    Window->ShowPage(MainWindow::PageFiles);
    // Runs at the listing's first event processing, right after its first item.
    QTimer::singleShot(0, Window.get(),
                       [&]
                       {
                           if (byFolder)
                               Window->ListFolder(Other);
                           else
                               Window->ShowPage(MainWindow::PageSettings);
                       });
    Window->ListFolder(Many);
    if (byFolder)
    {
        QCOMPARE(Captions(), QStringList{QStringLiteral("only.png\r\nBILD")});
        QCOMPARE(Window->CurrentFolderPath(), Other);
    }
    else
    {
        // Changing page stops the listing part way, so not all 30 pictures are added; the captions
        // so far are printed on failure.
        QVERIFY2(List("listWidgetFiles")->count() < 30, qPrintable(Captions().join(' ')));
    }
}

void tst_MediaLibrary::folderClickIsRemembered()
{
    Window->ShowPage(MainWindow::PageFiles);
    auto* tree = Window->findChild<QAbstractItemView*>(QStringLiteral("treeViewFolders"));
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    // Invokes the private slot by name, as a click on the tree would, with Other's model index.
    QMetaObject::invokeMethod(Window.get(), "on_treeViewFolders_clicked",
                              Q_ARG(QModelIndex, model->index(Other)));
    QCOMPARE(List("listWidgetFiles")->count(), 1);
    // Opens the same store the window writes, located under Home because of the redirected config
    // folder.
    const QSettings settings(QStringLiteral("Vuvivoz ORKA"), QStringLiteral("ORKA Video"));
    QCOMPARE(settings.value(QStringLiteral("LastDirectory")).toString(), Other);
    // The next start begins there, still with an empty list.
    Window = std::make_unique<MainWindow>();
    QCOMPARE(Window->CurrentFolderPath(), Other);
    QCOMPARE(List("listWidgetFiles")->count(), 0);
}

void tst_MediaLibrary::startInAnotherFolderRemembersNothing()
{
    QSettings settings(QStringLiteral("Vuvivoz ORKA"), QStringLiteral("ORKA Video"));
    // sync writes the value to disk before the new window reads it.
    settings.setValue(QStringLiteral("LastDirectory"), Other);
    settings.sync();
    Window = std::make_unique<MainWindow>();
    QCOMPARE(Window->CurrentFolderPath(), Other);

    // For an existing folder this returns true and moves both CurrentFolderPath and the tree's
    // current index.
    QVERIFY(Window->StartInFolder(Media));
    QCOMPARE(Window->CurrentFolderPath(), Media);
    auto* tree = Window->findChild<QAbstractItemView*>(QStringLiteral("treeViewFolders"));
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model);
    QCOMPARE(model->filePath(tree->currentIndex()), Media);
    // A file or a missing folder changes nothing.
    QVERIFY(!Window->StartInFolder(Media + QStringLiteral("/clip.mp4")));
    QVERIFY(!Window->StartInFolder(Dir.filePath(QStringLiteral("gone"))));
    QCOMPARE(Window->CurrentFolderPath(), Media);
    // The user's own starts keep their folder.
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("LastDirectory")).toString(), Other);
    QCOMPARE(List("listWidgetFiles")->count(), 0);
}

void tst_MediaLibrary::secondListingComesFromTheCache()
{
    Window->ShowPage(MainWindow::PageFiles);
    Window->ListFolder(Media);
    const QStringList first = Captions();
    const QDir cache(Home->filePath(QStringLiteral("cache")));
    QStringList entries;
    // Thumbnails are stored as *.thumb files anywhere below the cache folder.
    QDirIterator it(cache.path(), {QStringLiteral("*.thumb")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    // The clip, the broken file (not kept), the three pictures: the slideshow is made each time.
    QVERIFY2(entries.size() >= 4, qPrintable(entries.join(' ')));
    // The second listing of the same folder must give exactly the same captions as the first.
    Window->ListFolder(Media);
    QCOMPARE(Captions(), first);
}

void tst_MediaLibrary::playlistDropDeleteClear()
{
    Window->ShowPage(MainWindow::PageFiles);
    Window->ListFolder(Media);
    QListWidget* files = List("listWidgetFiles");
    QListWidget* playlist = List("listWidgetPlaylist");
    // A drag from the file list carries the rows' data; the drop makes new playlist rows of it.
    for (int row : {3, 0})
    {
        // The unique_ptr deletes the returned mime data after the drop.
        std::unique_ptr<QMimeData> data(files->model()->mimeData({files->model()->index(row, 0)}));
        QVERIFY(
            playlist->model()->dropMimeData(data.get(), Qt::CopyAction, playlist->count(), 0, QModelIndex()));
    }
    QCOMPARE(playlist->count(), 2);
    QCOMPARE(playlist->item(0)->text(), files->item(3)->text());
    // Playlist rows use 280×76, unlike the 256×260 rows of the file list.
    QCOMPARE(playlist->item(0)->sizeHint(), QSize(280, 76));
    QCOMPARE(Window->PlaylistPaths(), QStringList({files->item(3)->data(Qt::UserRole).toString(),
                                                   files->item(0)->data(Qt::UserRole).toString()}));
    // The player page's playlist view must show the same two rows as the playlist widget.
    QCOMPARE(Window->findChild<QListView*>(QStringLiteral("listViewPlaylistPlayer"))->model()->rowCount(), 2);
    // Dropping copies the rows, so the file list keeps all six.
    QCOMPARE(files->count(), 6);

    // The delete button removes the current row, so row 0 (the clip) is selected first and a.png
    // remains.
    playlist->setCurrentRow(0);
    QTest::mouseClick(Window->findChild<QAbstractButton*>(QStringLiteral("pushButtonDeleteItemFromPlaylist")),
                      Qt::LeftButton);
    QCOMPARE(playlist->count(), 1);
    QCOMPARE(Window->PlaylistPaths().value(0), files->item(0)->data(Qt::UserRole).toString());
    QTest::mouseClick(
        Window->findChild<QAbstractButton*>(QStringLiteral("pushButtonDeleteItemClearPlaylist")),
        Qt::LeftButton);
    QCOMPARE(playlist->count(), 0);
}

void tst_MediaLibrary::playlistRestoreSkipsMissingFile()
{
    QVERIFY(Window->AddToPlaylist(Media + QStringLiteral("/clip.mp4")));
    // A missing file is rejected with false, so the playlist holds only the two existing paths in
    // the order they were added.
    QVERIFY(!Window->AddToPlaylist(Media + QStringLiteral("/gone.mp4")));
    QVERIFY(Window->AddToPlaylist(Other + QStringLiteral("/only.png")));
    QCOMPARE(Window->PlaylistPaths(),
             QStringList({Media + QStringLiteral("/clip.mp4"), Other + QStringLiteral("/only.png")}));
    QListWidget* playlist = List("listWidgetPlaylist");
    // The restored row gets the same caption a listing would, including the distance read from
    // media's distance file.
    QCOMPARE(playlist->item(0)->text(), QStringLiteral("clip.mp4\r\n[1:05]\r\n25 m"));
    QCOMPARE(playlist->item(0)->sizeHint(), QSize(280, 76));
}

void tst_MediaLibrary::nextAtEndWalksDownThePlaylist()
{
    const QString first = Media + QStringLiteral("/a.png");
    const QString second = Media + QStringLiteral("/start.png");
    QVERIFY(Window->AddToPlaylist(first));
    QVERIFY(Window->AddToPlaylist(second));
    // Chooses opening the next playlist row when a media ends.
    Window->findChild<QRadioButton*>(QStringLiteral("radioButtonNextAtEnd"))->setChecked(true);
    QVERIFY(Window->OpenPlaylistRow(0));
    QCOMPARE(Window->CurrentMediaPath(), first);
    // VideoAtEnd is invoked by name, as the player would at the end of a media. With the radio
    // button checked it opens row 1.
    QVERIFY(QMetaObject::invokeMethod(Window.get(), "VideoAtEnd"));
    QCOMPARE(Window->CurrentMediaPath(), second);
    // Both views mark the row walked on to.
    QCOMPARE(List("listWidgetPlaylist")->currentRow(), 1);
    QCOMPARE(Window->findChild<QListView*>(QStringLiteral("listViewPlaylistPlayer"))->currentIndex().row(),
             1);
    // The last row ends: the player stops on it and shows the controls.
    QVERIFY(QMetaObject::invokeMethod(Window.get(), "VideoAtEnd"));
    QCOMPARE(Window->CurrentMediaPath(), second);
    // isHidden is used rather than isVisible because the window is never shown, so isVisible would
    // be false for every child.
    QVERIFY(!Window->findChild<QWidget*>(QStringLiteral("framePlayControl"))->isHidden());
}

void tst_MediaLibrary::thumbnailsLeaveTheOpenVideoAlone()
{
    const QString clip = Media + QStringLiteral("/clip.mp4");
    Window->StartMedia(clip, true);
    QVERIFY(Window->DecoderSelected());
    // At one frame a second, frame 30 is 30 s into the clip.
    QVERIFY(Window->DecoderSeekFrame(30));
    const qint64 time = Window->DecoderTimeMs();
    const int shown = ShownFrame();
    QVERIFY(shown > 0);

    // Thumbnails of another video while the clip stays open: a restored playlist and a listing.
    QVERIFY(Window->AddToPlaylist(Second));
    // The returned item is deleted at once; only the thumbnail decoding it triggers matters here.
    delete Window->CreateMediaItem(Second);
    QCOMPARE(Window->CurrentMediaPath(), clip);
    QCOMPARE(Window->DecoderTimeMs(), time);
    QCOMPARE(ShownFrame(), shown);
    // A step forward goes on in the clip, one second (one frame) on.
    Window->DecoderSeekMs(time + 1000);
    QCOMPARE(ShownFrame(), shown + 1);
}

void tst_MediaLibrary::openSettingsWhileMediaShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("playing");

    QTest::newRow("paused video") << QStringLiteral("clip.mp4") << false;
    QTest::newRow("playing video") << QStringLiteral("clip.mp4") << true;
    QTest::newRow("picture") << QStringLiteral("a.png") << false;
    QTest::newRow("slideshow shown") << QStringLiteral("show.dia") << false;
    QTest::newRow("slideshow running") << QStringLiteral("show.dia") << true;
}

void tst_MediaLibrary::openSettingsWhileMediaShows()
{
    QFETCH(QString, name);
    QFETCH(bool, playing);

    // The file restores a playlist of a video, a missing file and a picture, the next row to follow
    // at the end, and another language.
    StationSettings settings;
    settings.Language = QStringLiteral("en");
    settings.AtEndOfVideo = false;
    settings.Playlist =
        QStringList{Second, Media + QStringLiteral("/gone.mp4"), Media + QStringLiteral("/start.png")};
    const QString file = Dir.filePath(QStringLiteral("open.avd"));
    QVERIFY(SettingsFile::Write(file, settings));

    // Shown from the playlist, with a hit recorded on it.
    const QString path = Media + QLatin1Char('/') + name;
    QVERIFY(Window->AddToPlaylist(path));
    QVERIFY(Window->OpenPlaylistRow(0));
    QCOMPARE(Window->CurrentMediaPath(), path);
    // Only videos have a decoder position to move to frame 20.
    if (IsVideoFile(path))
        QVERIFY(Window->DecoderSeekFrame(20));
    if (playing)
        Window->PlayPause();
    QCOMPARE(Window->IsPaused(), !playing);
    // The hit is placed at the centre of the shown picture so that it lands on the media.
    const QRect picture = Window->PictureRect();
    QVERIFY(!picture.isEmpty());
    QVERIFY(Window->AddHit(picture.center().x(), picture.center().y(), 1000, QImage()));

    QVERIFY(Window->LoadSettings(file));

    // gone.mp4 is dropped on restore, just as AddToPlaylist rejects missing files. The row of the
    // open media is replaced by the file's rows.
    QCOMPARE(Window->PlaylistPaths(), QStringList({Second, Media + QStringLiteral("/start.png")}));
    // The same media, opened again and paused, its hit kept.
    QCOMPARE(Window->CurrentMediaPath(), path);
    // Loading leaves everything paused: the decoder is stopped and a running slideshow's timer is
    // no longer active.
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->DecoderPlaying());
    QVERIFY(!Window->Slideshow()->PlayTimer.isActive());
    // The hit recorded on row 0 before loading must still be there.
    QVERIFY(Window->HitOfRow(0));
    // Only the picture row accepts shots; videos and slideshows do not.
    QCOMPARE(Window->AcceptsShots(), IsImageFile(path));
    if (IsVideoFile(path))
    {
        // The reopened video shows its first frame rather than frame 20.
        QCOMPARE(ShownFrame(), 0);
        QCOMPARE(Window->DecoderTimeMs(), 1000);
    }
    // The restored rows are not the row that was playing: the end stops on the media.
    QVERIFY(QMetaObject::invokeMethod(Window.get(), "VideoAtEnd"));
    QCOMPARE(Window->CurrentMediaPath(), path);
    // Playing goes on in the media itself.
    if (IsVideoFile(path))
    {
        Window->PlayPause();
        QVERIFY(Window->DecoderPlaying());
        // QTRY_VERIFY polls while playback advances. At one frame a second, frame 1 arrives after
        // about a second, within the default timeout.
        QTRY_VERIFY(ShownFrame() >= 1);
        Window->PlayPause();
    }
}

// Converts the label's source pixmap to packed RGB888 before its bits, width and height are passed
// to FrameNumberOf.
int tst_MediaLibrary::ShownFrame() const
{
    const QImage image = Window->findChild<ImageLabel*>(QStringLiteral("labelImageViewer"))
                             ->SourcePixmap.toImage()
                             .convertToFormat(QImage::Format_RGB888);
    // A label with no pixmap gives a null image, reported as -1.
    if (image.isNull())
        return -1;
    return TestVideos::FrameNumberOf(image.constBits(), image.width(), image.height());
}

// QTEST_MAIN creates a QApplication, which MainWindow's widgets need, unlike the application-less
// mains of the other tests.
QTEST_MAIN(tst_MediaLibrary)
#include "tst_MediaLibrary.moc"
