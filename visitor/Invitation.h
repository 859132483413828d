#pragma once

#include "ExpectedVisits.h"

#include <QRectF>

class QPainter;
class QWidget;

// The invitation a host sends an expected visitor: when to come, whom to meet, and the visit's code as
// a barcode that the desk's reader scans at arrival.
namespace Invitation {

// The document's title, which names the code.
QString title(const ExpectedVisit &visit);
// Draws the invitation on a page (device pixels).
void paint(QPainter &painter, const QRectF &page, const ExpectedVisit &visit, const QString &organisation);
// Writes it as a PDF file, whole or not at all; false with the reason in why.
bool writePdf(const QString &path, const ExpectedVisit &visit, const QString &organisation, QString &why);
// Shows it in the print preview, from which the operator prints it.
void preview(QWidget *parent, const ExpectedVisit &visit, const QString &organisation);

} // namespace Invitation
