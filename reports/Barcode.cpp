/*
 * Encodes text as Code 128 with the zint library and paints the symbol's bars as black rectangles,
 * stretched to a given rectangle.
 */
#include "Barcode.h"

#include <QPainter>

#include <zint.h>

void paintCode128(QPainter &painter, const QRectF &place, const QString &data)
{
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol)
        return;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0; // whoever draws the code prints its text where it wants it
    const QByteArray bytes = data.toLatin1();
    // The text goes in as Latin-1 bytes. Results below ZINT_ERROR are success or warnings, and a
    // vector of positive size is needed before dividing by its width and height.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                          int(bytes.size()), 0)
            < ZINT_ERROR
        && symbol->vector && symbol->vector->width > 0 && symbol->vector->height > 0) {
        // Each axis is scaled separately. A symbol 100 units wide drawn into a place 50 wide gives
        // sx = 0.5.
        const double sx = place.width() / symbol->vector->width;
        const double sy = place.height() / symbol->vector->height;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
            painter.drawRect(QRectF(place.left() + r->x * sx, place.top() + r->y * sy, r->width * sx, r->height * sy));
        painter.restore();
    }
    // Freed on every path once creation succeeded, including failed encodes.
    ZBarcode_Delete(symbol);
}
