#pragma once

#include <QIcon>
#include <QPixmap>

// The desk's pictures, drawn at run time so that no image files ship with the program.
enum class DeskIcon {
    Company,
    Department,
    VisitorType,
    VisitorIn,
    VisitorOut,
    InsideNow,
    Report,
    Password,
    User,
    Exit,
    Employee,
    Expected
};

class QPainter;

QIcon deskIcon(DeskIcon kind);
// Paints a tile into the square of the given side at the painter's origin.
void paintDeskTile(QPainter &p, DeskIcon kind, qreal side);

// The program's own picture (a visitor walking in): the windows' icon, and the installed icon files,
// which the build draws with this routine.
void paintProgramIcon(QPainter &p, qreal side);
QIcon programIcon();
QPixmap splashPicture(const QSize &size);

// The marks of the inside-now list: a visit past its valid time, and one of an earlier day that was
// never checked out.
QIcon overstayIcon();
QIcon pastDayIcon();
