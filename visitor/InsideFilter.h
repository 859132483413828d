#pragma once

#include <QSortFilterProxyModel>

// The rows of the chosen tab that hold what the operator typed. Its source is an InsideModel.
class InsideFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    enum class Group { Today, Overstay, NotCheckedOut }; // the tabs, in order
    Q_ENUM(Group)

    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setGroup(Group group);
    void setTyped(const QString &typed);
    Group group() const { return m_group; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Group m_group = Group::Today;
    QString m_typed;
};
