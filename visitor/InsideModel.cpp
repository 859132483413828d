/*
 * Turns the inside-visit lists into a read-only table. setRows rebuilds every row in one model
 * reset and fixes each row's overstay and past-day flags against the given moment, so they stay as
 * they were until the next call. data gives text for display and accessibility, sort keys under
 * Qt::UserRole, and an icon, shade, black text and tooltip for flagged rows. Times read as hours
 * and minutes on the refresh day and with the full date otherwise.
 */
#include "InsideModel.h"

#include "DeskIcons.h"

#include <QColor>
#include <QIcon>

namespace {
const QString kOverstay = QStringLiteral("Overstay");
const QString kNotCheckedOut = QStringLiteral("Not checked out");
const QString kOverstayTip = QStringLiteral("Valid until %1 has passed");
const QString kPastDayTip = QStringLiteral("Came in on %1 and was never checked out");
const QString kStamp = QStringLiteral("dd/MM/yyyy HH:mm");
const QStringList kCaptions = {QStringLiteral("Status"),       QStringLiteral("Visitor ID"),
                               QStringLiteral("Name"),         QStringLiteral("Company"),
                               QStringLiteral("To Meet"),      QStringLiteral("Department"),
                               QStringLiteral("In Time"),      QStringLiteral("Valid Until"),
                               QStringLiteral("Visitor Type"), QStringLiteral("Access Card")};

// Readable on any palette, high contrast included: the row sets its text colour with its shade.
const QColor kOverstayShade(0xff, 0xe4, 0xa8);
const QColor kPastShade(0xe2, 0xe6, 0xec);
} // namespace

void InsideModel::setRows(const QList<InsideVisit> &today, const QList<InsideVisit> &past, const QDateTime &now)
{
    beginResetModel();
    m_rows.clear();
    m_today = now.date();
    for (const InsideVisit &v : today)
        m_rows << Row{v, v.overstaying(now), false};
    for (const InsideVisit &v : past)
        m_rows << Row{v, false, true};
    endResetModel();
}

int InsideModel::rowOf(const QString &vid) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).visit.vid.compare(vid, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int InsideModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InsideModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(kCaptions.size());
}

QVariant InsideModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return kCaptions.value(section);
    return {};
}

QString InsideModel::timeText(const QDateTime &when) const
{
    if (!when.isValid())
        return QString();
    // An in time on the refresh day shows as 09:30; one from an earlier day shows with its date in
    // front, in the kStamp form.
    return when.date() == m_today ? when.toString(QStringLiteral("HH:mm")) : when.toString(kStamp);
}

QVariant InsideModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &r = m_rows.at(index.row());
    const InsideVisit &v = r.visit;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        // Overstay wins over past-day, though setRows never sets both.
        case Status: return r.overstay ? kOverstay : r.pastDay ? kNotCheckedOut : QString();
        case Vid: return v.vid;
        case Name: return v.name;
        case Company: return v.company;
        case ToMeet: return v.employee;
        case Department: return v.department;
        case In: return timeText(v.inTime);
        case ValidUntil: return timeText(v.validUntil);
        case Type: return v.visitorType;
        case Card: return v.accessCard;
        }
        break;
    case Qt::UserRole:
        switch (index.column()) {
        // Sorting ascending by Status puts overstays (0) first, then plain today rows (1), then
        // past-day rows (2).
        case Status: return r.overstay ? 0 : r.pastDay ? 2 : 1;
        case In: return v.inTime;
        // A missing valid-until sorts after every real one, as the year 9999.
        case ValidUntil: return v.validUntil.isValid() ? v.validUntil : QDateTime(QDate(9999, 12, 31), QTime());
        // Other columns sort by their lower-cased text, so case does not split names.
        default: return data(index, Qt::DisplayRole).toString().toLower();
        }
    case Qt::DecorationRole:
        if (index.column() == Status && (r.overstay || r.pastDay)) {
            // The icons are made once, on first use, and shared by every later call.
            static const QIcon overstay = overstayIcon();
            static const QIcon past = pastDayIcon();
            return r.overstay ? overstay : past;
        }
        break;
    case Qt::BackgroundRole:
        if (r.overstay)
            return kOverstayShade;
        if (r.pastDay)
            return kPastShade;
        break;
    case Qt::ForegroundRole:
        if (r.overstay || r.pastDay)
            return QColor(Qt::black);
        break;
    case Qt::ToolTipRole:
        if (r.overstay)
            return kOverstayTip.arg(v.validUntil.toString(kStamp));
        if (r.pastDay)
            return kPastDayTip.arg(v.inTime.toString(kStamp));
        break;
    default: break;
    }
    return {};
}

Qt::ItemFlags InsideModel::flags(const QModelIndex &index) const
{
    // Rows can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
