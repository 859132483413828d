#pragma once

#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

class QComboBox;
class QGroupBox;
class QTabWidget;
class ResultSet;
class QLineEdit;
class QWidget;

// Boxes and lists that the visitor entry and out-entry windows share.
namespace VisitFields {

QStringList floors();   // "First Floor" … "Tenth Floor"
QStringList purposes(); // "Official", "Personal", "Others"

QComboBox *makeList(QWidget *parent, const char *name, const QStringList &items);

// A box for a time of day, typed as four digits into "__:__".
QLineEdit *makeTimeBox(QWidget *parent, const char *name);

// A time box as the operator left it: nothing typed, a complete time of day, or neither.
struct TypedTime
{
    bool blank = false;
    std::optional<QTime> time;
};
TypedTime readTime(const QLineEdit *box);

// True when an "HH:MM" text holds an hour of at most 23 and a minute of at most 59.
bool ValidTime(const QString &text);

// Why an out time is refused: it is before the visitor came in.
QString outBeforeIn(const QDateTime &outTime, const QDateTime &inTime);

// Copies a stored value into a box, whole even where the box takes less when typed into, or selects
// the list entry with exactly that text; a null value, or one that is no entry of the list, leaves
// the control as it was.
void copyText(QLineEdit *box, const QVariant &value);

void selectText(QComboBox *list, const QVariant &value);

// The single tab of a visit window, captioned later with the organisation's name: its page.
QWidget *addVisitTab(QWidget *window, QTabWidget *&tab);

// The "Contact Person Name" group: the employee and department boxes with their labels, and the
// never-shown floor list and extension box that a stored visit carries.
struct ContactGroup
{
    QGroupBox *group;
    QLineEdit *employee;
    QLineEdit *department;
    QComboBox *floor;
    QLineEdit *extension;
};
ContactGroup makeContactGroup(QWidget *page, const char *employeeLabelName, const QString &employeeLabel,
                              const char *departmentLabelName, const QString &departmentLabel);

// The boxes in which both windows show a stored visit.
struct ShownVisit
{
    QLineEdit *department;
    QLineEdit *employee;
    QLineEdit *extension;
    QComboBox *floor;
    QLineEdit *name;
    QLineEdit *address;
    QLineEdit *phone;
    QLineEdit *inTime;
    QLineEdit *outTime;
    QComboBox *purpose;
    QLineEdit *remarks;
    QLineEdit *material;
    QLineEdit *accessCard;
};

// Shows a stored visit (a row of tblvisitormaster with its department's name in "department"),
// each value by itself.
void showVisit(const ResultSet &visit, const ShownVisit &boxes);

} // namespace VisitFields
