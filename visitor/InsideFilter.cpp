/*
 * Narrows an InsideModel to the rows of one tab and the operator's text; each setter stores its
 * value and calls invalidateFilter so the view reads the rows again at once.
 */
#include "InsideFilter.h"

#include "InsideModel.h"

void InsideFilter::setGroup(Group group)
{
    m_group = group;
    invalidateFilter();
}

void InsideFilter::setTyped(const QString &typed)
{
    m_typed = typed.trimmed();
    invalidateFilter();
}

bool InsideFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const InsideModel::Row &r = static_cast<const InsideModel *>(sourceModel())->at(sourceRow);
    // Overstay rows are never past-day rows, so they pass both Today and Overstay.
    switch (m_group) {
    case Group::Today:
        if (r.pastDay)
            return false;
        break;
    case Group::Overstay:
        if (!r.overstay)
            return false;
        break;
    case Group::NotCheckedOut:
        if (!r.pastDay)
            return false;
        break;
    }
    if (m_typed.isEmpty())
        return true;
    for (const QString &field : {r.visit.name, r.visit.company, r.visit.vid, r.visit.employee})
        if (field.contains(m_typed, Qt::CaseInsensitive))
            return true;
    return false;
}
