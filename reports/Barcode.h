#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// Draws the text as a Code 128 barcode filling the place, bars in black; nothing when the text cannot
// be encoded (Code 128 takes Latin-1 only). The painter's pen and brush are left as they were.
void paintCode128(QPainter &painter, const QRectF &place, const QString &data);
