#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QWidget;

// The list of everyone inside for an evacuation: grouped by the department of the person each
// visitor meets, with photos, the time of printing and the count, on A4 pages to tick off.
class RollCall
{
public:
    struct Entry
    {
        QString vid;
        QString name;
        QString company;
        QString employee;
        QString department; // empty: listed under "No department"
        QString visitorType;
        QString accessCard;
        QDateTime inTime;
        QDateTime validUntil;
        bool overstay = false;
        QImage photo; // null: a blank silhouette
    };

    QString organisation;
    QDateTime printedAt;
    QList<Entry> inside;        // today's visits without an out time
    QList<Entry> notCheckedOut; // earlier days' visits without an out time, printed apart

    static QPageLayout pageLayout(); // A4 portrait

    // Draws every page on a device whose page layout is pageLayout(); gives the number of pages.
    int paint(QPagedPaintDevice *device) const;

    // The same list as comma-separated values (RFC 4180, UTF-8 with a byte-order mark so that
    // spreadsheet programs read the names right).
    QByteArray csv() const;

    // The heading of a department's group, as the roll-call and the CSV name it.
    static QString departmentHeading(const QString &department);
};

// Shows the roll-call in the print preview from which the operator prints it or saves it as PDF.
void showRollCall(QWidget *parent, const RollCall &rollCall);
