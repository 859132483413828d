/*
 * Lays out one A5 invitation for an expected visit and sends it to a PDF file or to a print
 * preview. paint() is the single drawing routine: writePdf and preview both give it a painter
 * whose origin is already inside the 12 mm margins and a page rectangle of the printable area in
 * device pixels. Every size is scaled from that width. The texts are fixed templates filled with
 * the visit's fields.
 */
#include "Invitation.h"

#include "Barcode.h"
#include "Operator.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

namespace {
const QString kTitle = QStringLiteral("Invitation %1");
const QString kHeading = QStringLiteral("Visitor Invitation");
const QString kGreeting = QStringLiteral("Dear %1,");
// Filled with the long date, then kAt with the time or nothing, then the host's name, then the
// department in brackets or nothing.
const QString kExpectedOn = QStringLiteral("You are expected on %1%2 to meet %3%4.");
const QString kAt = QStringLiteral(" at %1");
const QString kPurpose = QStringLiteral("Purpose: %1");
const QString kShowCode = QStringLiteral("Please show this code at the reception desk:");
const QString kNotWritten = QStringLiteral("the PDF could not be drawn");

QPageLayout invitationPage()
{
    // Both outputs use this layout, and paint() relies on its 12 mm margins through the page
    // width.
    return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

QFont sized(const QPainter &painter, double points, bool bold = false)
{
    QFont font = painter.font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

namespace Invitation {

QString title(const ExpectedVisit &visit)
{
    return kTitle.arg(visit.code);
}

void paint(QPainter &painter, const QRectF &page, const ExpectedVisit &v, const QString &organisation)
{
    painter.save();
    // Sizes in millimetres of the page, whatever the device's resolution.
    const double mm = page.width() / 124.0;
    double y = page.top();
    // Each call draws into a full-width box heightMm tall, centred vertically, and then moves y
    // past the box.
    const auto line = [&](const QString &text, double points, double heightMm, bool bold = false,
                          Qt::Alignment align = Qt::AlignLeft) {
        painter.setFont(sized(painter, points, bold));
        const QRectF box(page.left(), y, page.width(), heightMm * mm);
        painter.drawText(box, int(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
        y += heightMm * mm;
    };
    painter.setPen(Qt::black);
    // Without an organisation name the heading becomes the top line.
    if (!organisation.trimmed().isEmpty())
        line(organisation.trimmed(), 16, 12, true, Qt::AlignHCenter);
    line(kHeading, 14, 10, true, Qt::AlignHCenter);
    y += 6 * mm;
    line(kGreeting.arg(v.name), 11, 8);
    const QString department = v.department.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(v.department);
    line(kExpectedOn.arg(v.date.toString(QStringLiteral("dddd, d MMMM yyyy")),
                         v.time.isEmpty() ? QString() : kAt.arg(v.time), v.employee, department),
         11, 16);
    if (!v.purpose.isEmpty())
        line(kPurpose.arg(v.purpose), 11, 8);
    y += 8 * mm;
    line(kShowCode, 11, 8);
    y += 2 * mm;
    const QRectF bars(page.left() + page.width() * 0.1, y, page.width() * 0.8, 24 * mm);
    // A white band 6 mm wider on each side and 2 mm taller above and below than the bars is filled
    // before paintCode128 draws on it.
    painter.fillRect(bars.adjusted(-6 * mm, -2 * mm, 6 * mm, 2 * mm), Qt::white);
    paintCode128(painter, bars, v.code);
    // 24 mm of bars plus a 2 mm gap before the readable code.
    y += 26 * mm;
    // Readable too: the desk can type it when the barcode will not scan.
    painter.setFont(sized(painter, 18, true));
    painter.drawText(QRectF(page.left(), y, page.width(), 10 * mm), int(Qt::AlignHCenter | Qt::AlignVCenter), v.code);
    painter.restore();
}

bool writePdf(const QString &path, const ExpectedVisit &visit, const QString &organisation, QString &why)
{
    // QSaveFile writes to a temporary file and replaces path only at commit, so a failure leaves
    // any earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
        return false;
    }
    {
        // The writer lives in this block, so it and the painter are finished before commit.
        QPdfWriter pdf(&file);
        pdf.setPageLayout(invitationPage());
        pdf.setResolution(300);
        pdf.setTitle(title(visit));
        pdf.setCreator(QStringLiteral("Frontgate"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            why = kNotWritten;
            // Discards the temporary file; commit is never reached.
            file.cancelWriting();
            return false;
        }
        // The painter starts at the top left corner inside the margins.
        const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
        paint(painter, QRectF(QPointF(0, 0), QSizeF(area.size())), visit, organisation);
        painter.end();
    }
    if (!file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

void preview(QWidget *parent, const ExpectedVisit &visit, const QString &organisation)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(invitationPage());
    printer.setDocName(title(visit));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("rptInvitation"));
    dialog.setWindowTitle(title(visit));
    // The lambda holds visit and organisation by reference. They stay valid because the local
    // dialog is destroyed before this function returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *device) {
        QPainter painter(device);
        const QRect area = device->pageLayout().paintRectPixels(device->resolution());
        paint(painter, QRectF(QPointF(0, 0), QSizeF(area.size())), visit, organisation);
    });
    op().runModal(&dialog);
}

} // namespace Invitation
