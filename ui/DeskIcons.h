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
    Employee
};

QIcon deskIcon(DeskIcon kind);
QPixmap splashPicture(const QSize &size);

// The marks of the inside-now list: a visit past its valid time, and one of an earlier day that was
// never checked out.
QIcon overstayIcon();
QIcon pastDayIcon();
