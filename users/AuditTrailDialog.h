#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultSetModel;

// The audit trail, newest first, for a period and one user or all, narrowed by a text in the action,
// subject or desk; saved as a CSV file. For users with the User right.
class AuditTrailDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AuditTrailDialog(QWidget *parent = nullptr);

    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QComboBox *cboUser = nullptr;
    QLineEdit *txtFilter = nullptr;
    QTableView *grdAudit = nullptr;
    QPushButton *cmdSaveCsv = nullptr;
    QPushButton *cmdClose = nullptr;

    // Lists the rows the filters choose.
    void fill();

private:
    void saveCsv();

    ResultSetModel *m_model = nullptr;
};
