// The hit list's export buttons on the player page: an empty list is refused with a message and no
// dialog, hits go through the file dialog into a table or a report with what the hit list knew
// (frame, weapon, distance), the dialog comes back to the folder last written to, and a target that
// cannot be written says why.

#include "../WidgetLookup.h"
#include "MainWindow.h"
#include "player/Hit.h"
#include "player/VidoraLibrary.h"

#include "TestVideos.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

class tst_HitExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyListIsRefused_data();
    void emptyListIsRefused();
    void hitsGoThroughTheDialog();
    void unwritableTargetSaysWhy_data();
    void unwritableTargetSaysWhy();

private:
    template <class T> T* Child(const char* name) { return RequireChild<T>(*Window, name); }
    // Runs handle on the next modal dialog of type T once it shows.
    template <class T> static void OnNextModal(std::function<void(T*)> handle);
    // Two hits: one on frame 100 of the video, one on a picture.
    void RecordTwoHits();

    QTemporaryDir Dir;
    QString Clip;
    QString Picture;
    std::unique_ptr<MainWindow> Window;
};

template <class T> void tst_HitExport::OnNextModal(std::function<void(T*)> handle)
{
    QTimer::singleShot(0,
                       [handle]
                       {
                           for (int attempt = 0; attempt < 1000; ++attempt)
                           {
                               if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
                               {
                                   handle(dialog);
                                   return;
                               }
                               QTest::qWait(10);
                           }
                       });
}

void tst_HitExport::initTestCase()
{
    QVERIFY(Dir.isValid());
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QString error;
    Clip = TestVideos::Make(Dir, QStringLiteral("grey.mp4"), 150, QStringLiteral("25"),
                            {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    QVERIFY2(!Clip.isEmpty(), qPrintable(error));
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    Picture = Dir.filePath(QStringLiteral("Ziel, links.png"));
    QVERIFY(image.save(Picture));
}

void tst_HitExport::init()
{
    Window = std::make_unique<MainWindow>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QTRY_VERIFY(!Child<QWidget>("pushButtonPlayPause")->isEnabled());
}

void tst_HitExport::cleanup()
{
    Window.reset();
}

void tst_HitExport::RecordTwoHits()
{
    Child<QLineEdit>("lineEditWeaponsName")->setText(QStringLiteral("Glock \"17\""));
    Window->StartMedia(Clip, true);
    Child<QSpinBox>("spinBoxTargetDist")->setValue(100);
    QVERIFY(Window->DecoderSeekFrame(100));
    const QRect r = Window->PictureRect();
    Window->OnShot(r.left() + r.width() / 4, r.top() + r.height() / 2, 0);
    Window->StartMedia(Picture, true);
    const QRect p = Window->PictureRect();
    Window->OnShot(p.left(), p.top(), 0);
    QCOMPARE(Child<QListWidget>("listWidgetHits")->count(), 2);
}

void tst_HitExport::emptyListIsRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("PDF") << "pushButtonExportPdf";
    QTest::newRow("CSV") << "pushButtonExportCsv";
}

void tst_HitExport::emptyListIsRefused()
{
    QFETCH(QString, button);
    QString shown;
    OnNextModal<QWidget>(
        [&shown](QWidget* modal)
        {
            auto* box = qobject_cast<QMessageBox*>(modal);
            shown =
                box ? box->text() : QStringLiteral("not a message box: ") + modal->metaObject()->className();
            modal->close();
        });
    Child<QPushButton>(qPrintable(button))->click();
    QVERIFY2(shown.contains(QStringLiteral("leer")), qPrintable(shown));
}

void tst_HitExport::hitsGoThroughTheDialog()
{
    RecordTwoHits();
    const Hit* videoHit = Window->HitOfRow(0);
    QCOMPARE(videoHit->Frame, qint64(100));
    QCOMPARE(videoHit->DistanceM, 100);
    QCOMPARE(Window->HitOfRow(1)->DistanceM, -1);

    // The first time: a dated name in the home folder; typed without its suffix, it gets one.
    QString offered;
    OnNextModal<QFileDialog>(
        [this, &offered](QFileDialog* dialog)
        {
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(Dir.filePath(QStringLiteral("hits")));
            static_cast<QDialog*>(dialog)->accept();
        });
    Child<QPushButton>("pushButtonExportCsv")->click();
    QVERIFY2(offered.startsWith(QDir::homePath() + QStringLiteral("/Treffer_")) && offered.endsWith(".csv"),
             qPrintable(offered));
    QFile csv(Dir.filePath(QStringLiteral("hits.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[1].startsWith("1,grey.mp4,") && lines[1].contains(",video,4000,\"4,000s\",100,") &&
                 lines[1].endsWith(",\"Glock \"\"17\"\"\",100\r"),
             lines[1].constData());
    QVERIFY2(lines[2].startsWith("2,\"Ziel, links.png\",") && lines[2].contains(",picture,,BILD,,0,0,") &&
                 lines[2].endsWith(",\"Glock \"\"17\"\"\",\r"),
             lines[2].constData());

    // The same bare name again: the dialog, which adds the suffix, asks before replacing the table.
    const QByteArray table = [&csv]
    {
        csv.seek(0);
        return csv.readAll();
    }();
    QString asked;
    OnNextModal<QFileDialog>(
        [this, &asked](QFileDialog* dialog)
        {
            OnNextModal<QMessageBox>(
                [&asked](QMessageBox* box)
                {
                    asked = box->text();
                    box->button(QMessageBox::No)->click();
                });
            dialog->selectFile(Dir.filePath(QStringLiteral("hits")));
            static_cast<QDialog*>(dialog)->accept();
            dialog->reject();
        });
    // A third hit: a table written over the old one would differ from it.
    Window->OnShot(Window->PictureRect().center().x(), Window->PictureRect().center().y(), 0);
    QCOMPARE(Child<QListWidget>("listWidgetHits")->count(), 3);
    Child<QPushButton>("pushButtonExportCsv")->click();
    QVERIFY2(asked.contains(QStringLiteral("hits.csv")), qPrintable(asked));
    csv.seek(0);
    QCOMPARE(csv.readAll(), table);

    // The report: offered in the folder written to last.
    OnNextModal<QFileDialog>(
        [this, &offered](QFileDialog* dialog)
        {
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(Dir.filePath(QStringLiteral("report.pdf")));
            static_cast<QDialog*>(dialog)->accept();
        });
    Child<QPushButton>("pushButtonExportPdf")->click();
    QCOMPARE(QFileInfo(offered).absolutePath(), QFileInfo(Dir.path()).absoluteFilePath());
    QFile pdf(Dir.filePath(QStringLiteral("report.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

void tst_HitExport::unwritableTargetSaysWhy_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("PDF") << int(MainWindow::ReportFormat::Pdf);
    QTest::newRow("CSV") << int(MainWindow::ReportFormat::Csv);
}

void tst_HitExport::unwritableTargetSaysWhy()
{
    QFETCH(int, format);
    RecordTwoHits();
    // A file where the folder should be: no user, root included, can write there.
    const QString target = Picture + QStringLiteral("/report");
    QString shown;
    OnNextModal<QMessageBox>(
        [&shown](QMessageBox* box)
        {
            shown = box->text();
            box->close();
        });
    QVERIFY(!Window->WriteHitReport(MainWindow::ReportFormat(format), target));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(target)), qPrintable(shown));
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_MAIN(tst_HitExport)
#include "tst_HitExport.moc"
