// Printing one page: the print dialog, the job's painter, and the PDF/image test targets.
#include <memory>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/gui/gui_internal.h"

namespace pf::gui {

// Runs one print job at a time through a single painter, aimed at a page image, a PDF file or the
// chosen printer. The dialog and the job use the same QPrinter, so choices made in the dialog
// carry into BeginPrintJob. Drawing code scales points by PrinterPointScale and gets a painter
// only between BeginPrintJob and EndPrintJob.
bool ScriptedPrint(bool* accept, bool targetSet);
bool ScriptingDialogs();

namespace {
std::unique_ptr<QPrinter> printer;
QPainter jobPainter;
bool jobRunning = false;
Text pdfPath;                   // test target: PDF file
double imageScale = 0;          // test target: page image (points x scale), 0 = off
QImage pageImage;               // the rendered test page

// Created on first use; while an image target is set, neither the metrics nor the job needs a
// QPrinter.
QPrinter& Printer() {
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}
}  // namespace

QPainter* PrinterPainter() { return jobRunning ? &jobPainter : nullptr; }

// A point is 1/72 inch: 600 dpi gives 8.33 units per point, an image scale of 2 gives 2 pixels.
double PrinterPointScale() {
    if (imageScale > 0) return imageScale;
    return Printer().resolution() / 72.0;
}

QSizeF PrinterPageSizePt() {
    if (imageScale > 0) return QSizeF(595, 842);   // A4 portrait in points, no margins
    return Printer().pageRect(QPrinter::Point).size();
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

bool ShowPrintDialog() {
    if (ScriptingDialogs()) {
        bool accept = false;
        ScriptedPrint(&accept, !pdfPath.empty() || imageScale > 0);
        return accept;
    }
    QPrintDialog d(&Printer(), ActivePlatformWindow());
    d.setWindowModality(Qt::ApplicationModal);
    return d.exec() == QDialog::Accepted;
}

bool BeginPrintJob(const Text& name) {
    if (jobRunning) EndPrintJob();
    if (imageScale > 0) {
        // Adding 0.5 rounds to whole pixels: scale 1.5 gives 893 x 1263.
        pageImage = QImage(int(595 * imageScale + 0.5), int(842 * imageScale + 0.5), QImage::Format_RGB32);
        pageImage.fill(Qt::white);
        jobRunning = jobPainter.begin(&pageImage);
        return jobRunning;
    }
    QPrinter& p = Printer();
    p.setDocName(Q(name));
    if (!pdfPath.empty()) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(Q(pdfPath));
        p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        p.setFullPage(false);
    }
    jobRunning = jobPainter.begin(&p);
    return jobRunning;
}

int PrinterTarget() { return PRINTER_TARGET; }

void EndPrintJob() {
    if (!jobRunning) return;
    jobPainter.end();   // prints
    jobRunning = false;
}

void TestSetPrintToPdf(const Text& path) {
    pdfPath = path;
    // The image target is tested first in BeginPrintJob, so a scale left set would override the
    // PDF path.
    imageScale = 0;
}

void TestSetPrintToImage(double scale) {
    imageScale = scale;
    pdfPath.clear();
}

QImage TestPrintedPage() { return pageImage; }

}  // namespace pf

namespace pf::gui {
void ResetPrintTargets() {
    // Must come first: the painter may still be drawing on pageImage, which is replaced below.
    EndPrintJob();
    pdfPath.clear();
    imageScale = 0;
    pageImage = QImage();
}
}  // namespace pf::gui
