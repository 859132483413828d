#pragma once

#include "VisitorReport.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QRadioButton;

// The visitor report of a period, written as the workbook Report.xls in the program folder and
// opened in the spreadsheet program.
class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDialog(QWidget *parent = nullptr);

    // The To date that leaving the From date sets: one calendar month on, less a day.
    static QDate periodEnd(const QDate &from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void generate();
    bool writeWorkbook(class WorkbookWriter &book, VisitorReport::Builder &report, const QString &path);

    QDateEdit *dtpfrom;
    QDateEdit *dtpto;
    QRadioButton *optvisitor;
    QRadioButton *optExcel;
    QPushButton *cmdgenerate;
    QPushButton *cmdclose;
};
