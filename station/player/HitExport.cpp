// The hit list kept beyond the session: a report with each hit's grab and marker (PDF) to hand out,
// or a table of the hits (CSV) for a spreadsheet. The writing itself lives in HitReportPdf and
// HitReportCsv; this file asks for the file and tells the trainer how it went.

#include "KeyboardLoan.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/Hit.h"
#include "player/HitReportCsv.h"
#include "player/HitReportPdf.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QSysInfo>

void MainWindow::on_pushButtonExportPdf_clicked()
{
    ExportHits(ReportFormat::Pdf);
}

void MainWindow::on_pushButtonExportCsv_clicked()
{
    ExportHits(ReportFormat::Csv);
}

QString MainWindow::DefaultReportPath(ReportFormat format) const
{
    const QString folder = ReportFolder.isEmpty() ? QDir::homePath() : ReportFolder;
    const QString name = tr("Treffer") +
                         QDateTime::currentDateTime().toString(QStringLiteral("_yyyy-MM-dd_HH-mm")) +
                         (format == ReportFormat::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".csv"));
    return QDir(folder).filePath(name);
}

void MainWindow::ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    // On the trainer's screen in trainer mode, and with the keys to close it.
    PlaceDialog(&box);
    const KeyboardLoan keys(this);
    box.exec();
}

void MainWindow::ExportHits(ReportFormat format)
{
    const QString caption = format == ReportFormat::Pdf ? tr("Bericht (PDF)") : tr("Tabelle (CSV)");
    if (Hits.empty())
    {
        // Nothing to write: say so rather than leave an empty file behind.
        ShowMessage(QMessageBox::Information, caption,
                    tr("Die Trefferliste ist leer: es gibt nichts zu exportieren."));
        return;
    }
    const QString filter =
        format == ReportFormat::Pdf ? tr("PDF-Dokumente (*.pdf)") : tr("CSV-Tabellen (*.csv)");
    const QString offered = DefaultReportPath(format);
    QFileDialog dialog(this, caption, QFileInfo(offered).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix to a bare name itself, so it also asks before replacing that file.
    dialog.setDefaultSuffix(format == ReportFormat::Pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    dialog.selectFile(QFileInfo(offered).fileName());
    PlaceDialog(&dialog);
    {
        // The player page holds the keyboard: the dialog needs it for the file name.
        const KeyboardLoan keys(this);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    WriteHitReport(format, path);
}

bool MainWindow::WriteHitReport(ReportFormat format, const QString& path)
{
    QVector<const Hit*> hits;
    hits.reserve(int(Hits.size()));
    for (const auto& hit : Hits)
        hits << hit.get();

    QString error;
    // A long session's report takes seconds: show that the station is busy, not hung.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = format == ReportFormat::Pdf
                             ? HitReportPdf::Write(path, hits,
                                                   windowTitle() + QStringLiteral(" (") +
                                                       QSysInfo::machineHostName() + QLatin1Char(')'),
                                                   QDateTime::currentDateTime(), &error)
                             : HitReportCsv::Write(path, hits, &error);
    QApplication::restoreOverrideCursor();
    if (!written)
    {
        ShowMessage(QMessageBox::Warning,
                    format == ReportFormat::Pdf ? tr("Bericht (PDF)") : tr("Tabelle (CSV)"), error);
        return false;
    }
    ReportFolder = QFileInfo(path).absolutePath();
    statusBar()->showMessage(tr("Gespeichert: %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}
