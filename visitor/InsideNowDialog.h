#pragma once

#include "InsideFilter.h"
#include "InsideQueries.h"

#include <QDialog>

class ExpectedTodayList;
class InsideModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QTimer;
class RollCall;

// Who is in the building: every visit without an out time, today's apart from earlier days' that
// were never checked out, with the overstaying marked. The operator narrows the list by typing or
// by scanning a pass, checks a visitor out, and prints the roll-call for an evacuation.
class InsideNowDialog : public QDialog
{
    Q_OBJECT

public:
    using Group = InsideFilter::Group; // the tabs, in order

    static constexpr int RefreshSeconds = 30;
    // The tab of today's expected visitors, after the groups of the inside list.
    static constexpr int ExpectedTab = 3;

    explicit InsideNowDialog(QWidget *parent = nullptr);
    ~InsideNowDialog() override;

    // Reads the list again, keeping the selected visit. A failure shows in the status line, and
    // as a message too when the operator asked for the refresh.
    bool refresh(bool askedFor = false);

    DeskCounts counts() const { return m_counts; }

Q_SIGNALS:
    // After every refresh, with the figures the list shows.
    void countsChanged(const DeskCounts &counts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void showGroupCounts();
    void pickTyped();
    void showInsideList();
    bool selectVisit(const QString &vid);
    const InsideVisit *selectedVisit() const;
    void showSelected();
    void checkOutSelected();
    RollCall rollCall() const;
    void printRollCall();
    void saveCsv();

    QLineEdit *txtFilter;
    QTabBar *tabGroups;
    QTableView *grdInside;
    ExpectedTodayList *grdExpectedToday;
    QLabel *imgPhoto;
    QLabel *lblSelected;
    QLabel *lblStatus;
    QPushButton *CmdCheckOut;
    QPushButton *CmdRollCall;
    QPushButton *CmdSaveCsv;
    QPushButton *CmdRefresh;
    QPushButton *CmdClose;
    QTimer *tmrRefresh;

    InsideModel *m_model;
    InsideFilter *m_filter;
    DeskCounts m_counts;
    int m_notCheckedOut = 0; // all of them, though only the latest are listed
};
