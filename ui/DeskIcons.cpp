/*
 * Draws every desk picture with QPainter rather than loading files. Each DeskIcon tile is a
 * rounded gradient square in its kind's colour with a white glyph on top, drawn in a fixed 48-unit
 * space that paintDeskTile scales to the requested side. deskIcon, paintProgramIcon and
 * programIcon render these tiles into pixmaps or painters. The splash picture and the two list
 * marks are drawn directly at their own pixel sizes.
 */
#include "DeskIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// This is the side of the design grid, so every glyph coordinate below lies within 0 to 48.
// deskIcon renders at exactly this size, so its scale factor is 1.
constexpr int kSide = 48;

// The base colour of each tile; the gradient lightens it at the top, and some glyphs repaint with
// it to cut shapes back out of their white fill. A value outside the enumerators gets gray.
QColor tileColour(DeskIcon kind)
{
    switch (kind) {
    case DeskIcon::Company: return QColor(0x2e, 0x6d, 0xb4);
    case DeskIcon::Department: return QColor(0x3a, 0x8f, 0x6b);
    case DeskIcon::VisitorType: return QColor(0x8a, 0x5a, 0xb5);
    case DeskIcon::VisitorIn: return QColor(0x2f, 0x9e, 0x44);
    case DeskIcon::VisitorOut: return QColor(0xd9, 0x6c, 0x1e);
    case DeskIcon::InsideNow: return QColor(0x3b, 0x5b, 0xc4);
    case DeskIcon::Report: return QColor(0x4a, 0x5d, 0x7e);
    case DeskIcon::Password: return QColor(0xb8, 0x8a, 0x14);
    case DeskIcon::User: return QColor(0x5c, 0x6b, 0x73);
    case DeskIcon::Exit: return QColor(0xc0, 0x39, 0x2b);
    case DeskIcon::Employee: return QColor(0x1f, 0x7a, 0x8c);
    case DeskIcon::Expected: return QColor(0x6a, 0x8f, 0x1f);
    }
    return Qt::gray;
}

// Draws a head circle above a rounded body with the current pen and brush. Example: at scale 1
// with centre (24,24), the head has radius 5 at (24,17) and the body is 18 by 12 starting at
// (15,24).
void person(QPainter &p, QPointF centre, qreal scale)
{
    p.drawEllipse(QPointF(centre.x(), centre.y() - 7 * scale), 5 * scale, 5 * scale);
    QPainterPath body;
    body.addRoundedRect(QRectF(centre.x() - 9 * scale, centre.y(), 18 * scale, 12 * scale), 6 * scale, 6 * scale);
    p.drawPath(body);
}

// Strokes a white line with a two-stroke head at the end point, then puts the painter back to
// white fill with no pen, the state glyph() drew in before.
void arrow(QPainter &p, QPointF from, QPointF to)
{
    QPen pen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    // dir turns the head strokes back toward the start. Example: from (8,26) to (22,26) gives dir
    // -1, so the strokes end at (16,20) and (16,32).
    const qreal dir = to.x() > from.x() ? -1 : 1;
    p.drawLine(to, QPointF(to.x() + dir * 6, to.y() - 6));
    p.drawLine(to, QPointF(to.x() + dir * 6, to.y() + 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
}

void glyph(QPainter &p, DeskIcon kind)
{
    // Every glyph starts as white fill without an outline. Cases that switch to the tile colour or
    // a pen change state only for their own later calls, and paintDeskTile's save/restore undoes
    // all of it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (kind) {
    case DeskIcon::Company:
        p.drawRect(QRectF(12, 12, 16, 26));
        p.drawRect(QRectF(30, 20, 8, 18));
        // Painting in the tile colour over the white tower leaves a 2-by-3 grid of small squares
        // at x 15 and 21 and y 15, 22 and 29.
        p.setBrush(tileColour(kind));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(15 + col * 6, 15 + row * 7, 4, 4));
        break;
    case DeskIcon::Department:
        // Two figures side by side and a third, slightly larger one in front and lower,
        // overlapping into a group.
        person(p, QPointF(17, 22), 0.8);
        person(p, QPointF(31, 22), 0.8);
        person(p, QPointF(24, 28), 0.9);
        break;
    case DeskIcon::VisitorType: {
        QPainterPath tag;
        tag.moveTo(11, 17);
        tag.lineTo(27, 11);
        tag.lineTo(38, 22);
        tag.lineTo(24, 38);
        tag.lineTo(11, 30);
        tag.closeSubpath();
        p.drawPath(tag);
        // The tile-coloured dot drawn over the white five-point outline leaves a hole in it.
        p.setBrush(tileColour(kind));
        p.drawEllipse(QPointF(20, 21), 3, 3);
        break;
    }
    case DeskIcon::VisitorIn:
        // The figure stands right, with the arrow pointing at it from the left; VisitorOut mirrors
        // this with the figure left and the arrow leading away to the right.
        person(p, QPointF(32, 23), 0.95);
        arrow(p, QPointF(8, 26), QPointF(22, 26));
        break;
    case DeskIcon::VisitorOut:
        person(p, QPointF(16, 23), 0.95);
        arrow(p, QPointF(26, 26), QPointF(40, 26));
        break;
    case DeskIcon::InsideNow: {
        // A building with people inside.
        QPainterPath house;
        house.moveTo(8, 22);
        house.lineTo(24, 9);
        house.lineTo(40, 22);
        house.lineTo(40, 39);
        house.lineTo(8, 39);
        house.closeSubpath();
        // The outline is stroked rather than filled so the figures inside stay visible, then pen
        // and brush go back to white fill for them.
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(house);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        person(p, QPointF(19, 28), 0.62);
        person(p, QPointF(29, 28), 0.62);
        break;
    }
    case DeskIcon::Expected:
        // A calendar page with the visitor on it.
        p.drawRoundedRect(QRectF(9, 11, 30, 28), 3, 3);
        p.drawRect(QRectF(14, 7, 3, 7));
        p.drawRect(QRectF(31, 7, 3, 7));
        // A tile-coloured panel inside the white page leaves a white border around it, with the
        // two white tabs above; the figure is then drawn white on the panel.
        p.setBrush(tileColour(kind));
        p.drawRect(QRectF(12, 18, 24, 18));
        p.setBrush(Qt::white);
        person(p, QPointF(24, 29), 0.6);
        break;
    case DeskIcon::Report:
        p.drawRoundedRect(QRectF(13, 9, 22, 30), 2, 2);
        // The rule lines use a tile-coloured pen over the white sheet, at y 16, 22, 28 and 34.
        p.setPen(QPen(tileColour(kind), 2));
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(17, 16 + line * 6), QPointF(31, 16 + line * 6));
        break;
    case DeskIcon::Password:
        // A round bow with a shaft and two teeth; the tile-coloured dot afterwards makes the bow's
        // hole.
        p.drawEllipse(QPointF(17, 24), 8, 8);
        p.drawRect(QRectF(22, 22, 17, 4));
        p.drawRect(QRectF(33, 26, 3, 6));
        p.drawRect(QRectF(28, 26, 3, 4));
        p.setBrush(tileColour(kind));
        p.drawEllipse(QPointF(15, 24), 3, 3);
        break;
    case DeskIcon::User:
    // User and Employee share the same single large figure.
    case DeskIcon::Employee: person(p, QPointF(24, 24), 1.3); break;
    case DeskIcon::Exit: {
        QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree. The arc starts at 120 degrees and sweeps
        // 300, leaving a 60-degree gap at the top, which the vertical stroke from (24,9) passes
        // down through.
        p.drawArc(QRectF(12, 13, 24, 24), 120 * 16, 300 * 16);
        p.drawLine(QPointF(24, 9), QPointF(24, 24));
        break;
    }
    }
}

} // namespace

void paintDeskTile(QPainter &p, DeskIcon kind, qreal side)
{
    // save/restore bracket the scale, antialiasing and pen and brush changes, so the caller's
    // painter comes back as it was. Example: side 16 gives a scale of 16/48, so the 46-unit
    // rounded square becomes about 15.3 pixels.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The glyphs are drawn on a tile of kSide units.
    p.scale(side / kSide, side / kSide);
    // The gradient runs top to bottom in tile units, from the base colour lightened by 25 percent
    // down to the base colour itself.
    QLinearGradient fill(0, 0, 0, kSide);
    fill.setColorAt(0, tileColour(kind).lighter(125));
    fill.setColorAt(1, tileColour(kind));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // One unit of margin on every side keeps the antialiased rounded edge inside the square.
    p.drawRoundedRect(QRectF(1, 1, kSide - 2, kSide - 2), 9, 9);
    glyph(p, kind);
    p.restore();
}

QIcon deskIcon(DeskIcon kind)
{
    // The pixmap starts transparent so the area outside the rounded corners stays see-through.
    // p.end() finishes painting before the pixmap goes into the icon.
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintDeskTile(p, kind, kSide);
    p.end();
    return QIcon(pixmap);
}

void paintProgramIcon(QPainter &p, qreal side)
{
    paintDeskTile(p, DeskIcon::VisitorIn, side);
}

QIcon programIcon()
{
    QIcon icon;
    // Each size is painted directly at its own side rather than scaled from one picture, and QIcon
    // then picks among the five pixmaps.
    for (const int side : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintProgramIcon(p, side);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Only some positions follow the size: the ground sits at 82 percent of the height and the house
// at 18 percent of the width. The house, roof, windows, door and post keep fixed pixel sizes.
QPixmap splashPicture(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    sky.setColorAt(1, QColor(0xc6, 0xd6, 0xea));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 12, 12);

    // A gate house with its barrier: the desk's place of work.
    const qreal ground = size.height() * 0.82;
    p.setBrush(QColor(0x9a, 0xa7, 0xb5));
    p.drawRect(QRectF(0, ground, size.width(), size.height() - ground));
    // Example: for 480 by 320, ground is 262.4, and the 110-by-100 house spans x 86.4 to 196.4
    // with its top at 162.4.
    const QRectF house(size.width() * 0.18, ground - 100, 110, 100);
    p.setBrush(QColor(0x2e, 0x6d, 0xb4));
    p.drawRect(house);
    QPainterPath roof;
    // The roof overhangs the walls by 12 on each side and peaks 34 above them over the house's
    // centre.
    roof.moveTo(house.left() - 12, house.top());
    roof.lineTo(house.center().x(), house.top() - 34);
    roof.lineTo(house.right() + 12, house.top());
    roof.closeSubpath();
    p.setBrush(QColor(0x1d, 0x4a, 0x7d));
    p.drawPath(roof);
    p.setBrush(QColor(0xfa, 0xf3, 0xd0));
    p.drawRect(QRectF(house.left() + 14, house.top() + 20, 34, 28));
    p.drawRect(QRectF(house.left() + 62, house.top() + 20, 34, 28));
    p.setBrush(QColor(0x6b, 0x4a, 0x2b));
    p.drawRect(QRectF(house.left() + 40, house.bottom() - 44, 30, 44));

    // The post stands 30 pixels right of the house, and the bar starts at its right side in eight
    // equal segments that alternate between white and the second colour. Example: for width 480,
    // postX is 226.4, barLength is 229.6 and each segment is 28.7 wide.
    const qreal postX = house.right() + 30;
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.drawRect(QRectF(postX, ground - 50, 12, 50));
    const qreal barTop = ground - 44;
    const qreal barLength = size.width() * 0.95 - postX;
    for (int i = 0; i < 8; ++i) {
        p.setBrush(i % 2 ? QColor(0xc0, 0x39, 0x2b) : Qt::white);
        p.drawRect(QRectF(postX + 12 + i * barLength / 8, barTop, barLength / 8, 9));
    }
    p.end();
    return pixmap;
}

// A filled triangle with a dark outline and a black mark made of a round-capped stroke and a
// point. The point uses the same wide round pen, so it shows as a disc.
QIcon overstayIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 3);
    triangle.lineTo(30, 28);
    triangle.lineTo(2, 28);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x5a, 0x2a, 0x00), 2));
    p.setBrush(QColor(0xf0, 0x9a, 0x1a));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 11), QPointF(16, 19));
    p.drawPoint(QPointF(16, 24));
    p.end();
    return QIcon(pixmap);
}

// A white disc with a dark ring and two strokes from the centre, one straight up and one toward
// the lower right.
QIcon pastDayIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x3d, 0x4a), 2.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    p.end();
    return QIcon(pixmap);
}
