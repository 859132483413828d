/*
 * Helpers that build the lists, time boxes and contact group of the visit windows, read typed
 * times, and copy a stored visit row into the boxes. Times are read two ways: readTime demands
 * exactly two digits on each side of the colon and a real time of day, while ValidTime reads the
 * leading number of each side the lenient way and checks only the upper bounds. Copying leaves a
 * control untouched when the stored value is null, except for the out time, which is always
 * overwritten.
 */
#include "VisitFields.h"

#include "ResultSet.h"
#include "WidgetHelpers.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The number at the start of a piece, read the way the desk always has: blanks are skipped
// wherever they stand, an optional sign, then digits; a piece without a number reads as 0.
long leadingNumber(const QString &piece)
{
    long value = 0;
    bool negative = false;
    bool started = false;
    for (const QChar c : piece) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        // A sign counts only before any digit or other sign: "+-5" breaks at the "-" and reads 0,
        // and " - 1 2" reads -12.
        if (!started && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
            started = true;
            continue;
        }
        if (!c.isDigit())
            break;
        started = true;
        // Digits stop adding once the value reaches 100000, so it cannot overflow: "1234567" reads
        // 123456.
        if (value < 100000)
            value = value * 10 + c.digitValue();
    }
    return negative ? -value : value;
}

} // namespace

namespace VisitFields {

QStringList floors()
{
    return {QStringLiteral("First Floor"),   QStringLiteral("Second Floor"), QStringLiteral("Third Floor"),
            QStringLiteral("Fourth Floor"),  QStringLiteral("Fifth Floor"),  QStringLiteral("Sixth Floor"),
            QStringLiteral("Seventh Floor"), QStringLiteral("Eight Floor"),  QStringLiteral("Ninth Floor"),
            QStringLiteral("Tenth Floor")};
}

QStringList purposes()
{
    return {QStringLiteral("Official"), QStringLiteral("Personal"), QStringLiteral("Others")};
}

QComboBox *makeList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

QLineEdit *makeTimeBox(QWidget *parent, const char *name)
{
    QLineEdit *box = makeBox(parent, name);
    box->setInputMask(QStringLiteral("99:99;_"));
    box->setMaximumWidth(80);
    return box;
}

TypedTime readTime(const QLineEdit *box)
{
    const QStringList parts = box->text().split(QLatin1Char(':'));
    // Spaces are dropped, so an untouched box reads as blank and a partly typed side is too short.
    const QString hours = parts.value(0).remove(QLatin1Char(' '));
    const QString minutes = parts.value(1).remove(QLatin1Char(' '));
    TypedTime typed;
    typed.blank = hours.isEmpty() && minutes.isEmpty();
    // "9_:30" gives a one-digit hour and so neither blank nor a time; "25:00" has the right
    // lengths but QTime rejects it.
    if (hours.size() == 2 && minutes.size() == 2) {
        const QTime t(hours.toInt(), minutes.toInt());
        if (t.isValid())
            typed.time = t;
    }
    return typed;
}

bool ValidTime(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    // A text without a colon is refused.
    if (pieces.size() < 2)
        return false;
    // Each side is read by leadingNumber, so "9_:45" reads 9 and 45 and passes.
    return leadingNumber(pieces.at(0)) <= 23 && leadingNumber(pieces.at(1)) <= 59;
}

QString outBeforeIn(const QDateTime &outTime, const QDateTime &inTime)
{
    const QString stamp = QStringLiteral("dd/MM/yyyy HH:mm");
    return QStringLiteral("The out time %1 is before the visitor's in time %2.")
        .arg(outTime.toString(stamp), inTime.toString(stamp));
}

void copyText(QLineEdit *box, const QVariant &value)
{
    if (ResultSet::isNullValue(value))
        return;
    // Some boxes take fewer characters than their column holds (the out-entry window's remarks); a
    // stored value is shown whole all the same, and it fits its column.
    const QString text = ResultSet::toText(value);
    // The maximum length only grows, never shrinks, so a longer value shown earlier keeps its
    // room.
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    box->setText(text);
}

void selectText(QComboBox *list, const QVariant &value)
{
    if (ResultSet::isNullValue(value))
        return;
    // An exact, case-sensitive match; a value that is no entry of the list leaves the current
    // selection as it was.
    const int index = list->findText(ResultSet::toText(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        list->setCurrentIndex(index);
}

QWidget *addVisitTab(QWidget *window, QTabWidget *&tab)
{
    tab = new QTabWidget(window);
    tab->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget;
    tab->addTab(page, QString());
    return page;
}

ContactGroup makeContactGroup(QWidget *page, const char *employeeLabelName, const QString &employeeLabel,
                              const char *departmentLabelName, const QString &departmentLabel)
{
    ContactGroup c;
    c.group = new QGroupBox(QStringLiteral("Contact Person Name"), page);
    c.employee = makeBox(c.group, "txtemp", 25);
    c.department = makeBox(c.group, "txtdept", 30);
    c.floor = makeList(c.group, "cbofloor", floors());
    c.extension = makeBox(c.group, "txtextention");
    auto *form = new QFormLayout(c.group);
    addLabelledRow(form, employeeLabelName, employeeLabel, c.employee);
    addLabelledRow(form, departmentLabelName, departmentLabel, c.department);
    // The floor and extension rows are built so that showVisit has boxes to fill, but their labels
    // and controls are hidden.
    addLabelledRow(form, "lblFloor", QStringLiteral("Sitting Floor"), c.floor)->hide();
    addLabelledRow(form, "lblExtention", QStringLiteral("Extention No"), c.extension)->hide();
    c.floor->hide();
    c.extension->hide();
    return c;
}

void showVisit(const ResultSet &v, const ShownVisit &b)
{
    copyText(b.department, v.value(QStringLiteral("department")));
    copyText(b.employee, v.value(QStringLiteral("EmployeeName")));
    copyText(b.extension, v.value(QStringLiteral("extno")));
    selectText(b.floor, v.value(QStringLiteral("Floor")));
    copyText(b.name, v.value(QStringLiteral("vname")));
    copyText(b.address, v.value(QStringLiteral("vaddress")));
    copyText(b.phone, v.value(QStringLiteral("Phoneno")));
    const QDateTime in = v.dateTime(QStringLiteral("intime"));
    // An invalid in time leaves the box's previous text in place, unlike the out time below.
    if (in.isValid())
        b.inTime->setText(in.toString(QStringLiteral("HH:mm")));
    // A visit still inside shows no out time, never one left from the visit shown before.
    const QDateTime out = v.dateTime(QStringLiteral("outtime"));
    b.outTime->setText(out.isValid() ? out.toString(QStringLiteral("HH:mm")) : QString());
    selectText(b.purpose, v.value(QStringLiteral("purpose")));
    copyText(b.remarks, v.value(QStringLiteral("remarks")));
    copyText(b.material, v.value(QStringLiteral("MaterialDeclared")));
    copyText(b.accessCard, v.value(QStringLiteral("AccessCarNo")));
}

} // namespace VisitFields
