/*
 * Lets the user browse the audit trail and save what is listed. The constructor builds the filter
 * fields and the grid, loads the user list once, fills the grid, and only then connects the
 * filters. After that, every date, user or text change runs fill(), which queries through
 * AuditQueries and replaces the model's rows. saveCsv() writes the rows the model holds at that
 * moment, going through the operator's save dialog and a QSaveFile.
 */
#include "AuditTrailDialog.h"

#include "AppState.h"
#include "AuditQueries.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "ResultSetModel.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>

namespace {
const QString kTitle = QStringLiteral("Audit Trail");
// Its data is an empty text, which AuditQueries::rows reads as every user.
const QString kAllUsers = QStringLiteral("(all users)");
// Captions for the five columns rows() returns, in the same order.
const QStringList kCaptions = {QStringLiteral("Time"), QStringLiteral("User"), QStringLiteral("Desk"),
                               QStringLiteral("Action"), QStringLiteral("Subject")};
const QString kSaveCaption = QStringLiteral("Save the Audit Trail as CSV");
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
// %1 is the row count and %2 the path.
const QString kSaved = QStringLiteral("Saved %1 rows in %2.");
const QString kNotSaved = QStringLiteral("%1 could not be saved: %2");
} // namespace

AuditTrailDialog::AuditTrailDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAudit"));
    setWindowTitle(kTitle);
    setFixedDialogFlags(this);

    dtpFrom = makeDatePicker(this, "dtpFrom");
    // The default period is the last 30 days up to today, because dtpTo starts at today.
    dtpFrom->setDate(QDate::currentDate().addDays(-30));
    dtpTo = makeDatePicker(this, "dtpTo");
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->addItem(kAllUsers, QString());
    txtFilter = makeBox(this, "txtFilter", 100);

    auto *form = new QFormLayout;
    addLabelledRow(form, "lblFrom", QStringLiteral("&From"), dtpFrom);
    addLabelledRow(form, "lblTo", QStringLiteral("&To"), dtpTo);
    addLabelledRow(form, "lblUser", QStringLiteral("&User"), cboUser);
    addLabelledRow(form, "lblFilter", QStringLiteral("&Action, subject or desk holds"), txtFilter);

    m_model = new ResultSetModel(this);
    grdAudit = new QTableView(this);
    grdAudit->setObjectName(QStringLiteral("grdAudit"));
    grdAudit->setAccessibleName(QStringLiteral("Audit rows"));
    grdAudit->setModel(m_model);
    grdAudit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAudit->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAudit->setTabKeyNavigation(false);
    grdAudit->verticalHeader()->hide();
    grdAudit->horizontalHeader()->setStretchLastSection(true);
    grdAudit->setMinimumSize(760, 360);

    cmdSaveCsv = makeButton(this, "cmdSaveCsv", QStringLiteral("Save as &CSV"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("C&lose"));
    connect(cmdSaveCsv, &QPushButton::clicked, this, &AuditTrailDialog::saveCsv);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveCsv);
    buttons->addWidget(cmdClose);
    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(grdAudit, 1);
    root->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(dtpFrom, dtpTo);
    setTabOrder(dtpTo, cboUser);
    setTabOrder(cboUser, txtFilter);
    setTabOrder(txtFilter, grdAudit);
    setTabOrder(grdAudit, cmdSaveCsv);
    setTabOrder(cmdSaveCsv, cmdClose);

    try {
        // The user list is read once, at opening. On a database error the list keeps only "(all
        // users)".
        for (const QString &name : AuditQueries(*appState().Conn).users())
            cboUser->addItem(name, name);
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    // The grid is filled before the signals are connected, so building the window runs one query
    // only. Afterwards each change, including each keystroke in the filter, queries again.
    fill();
    connect(dtpFrom, &QDateEdit::dateChanged, this, &AuditTrailDialog::fill);
    connect(dtpTo, &QDateEdit::dateChanged, this, &AuditTrailDialog::fill);
    connect(cboUser, &QComboBox::currentIndexChanged, this, &AuditTrailDialog::fill);
    connect(txtFilter, &QLineEdit::textChanged, this, &AuditTrailDialog::fill);
}

void AuditTrailDialog::fill()
{
    try {
        const ResultSet rows = AuditQueries(*appState().Conn)
                                   .rows({dtpFrom->date(), dtpTo->date(), cboUser->currentData().toString(),
                                          txtFilter->text()});
        m_model->setResultSet(rows);
        m_model->setCaptions(kCaptions);
        grdAudit->resizeColumnsToContents();
    } catch (const DbError &e) {
        // On failure the grid is emptied rather than keeping rows that no longer match the
        // filters.
        m_model->clear();
        op().showError(this, e);
    }
}

void AuditTrailDialog::saveCsv()
{
    // The suggested name is AuditTrail-YYYY-MM-DD.csv, with today's date, in the program folder.
    const QString suggested =
        programPath(QStringLiteral("AuditTrail-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = op().pickSaveFile(this, kSaveCaption, suggested, kCsvFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // What is saved is what the window lists now.
    const ResultSet &rows = m_model->resultSet();
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // save leaves any earlier file untouched.
    QSaveFile file(path);
    const QByteArray bytes = AuditQueries::csv(rows);
    // A short write also counts as failure. Because of short-circuit order, commit() is not tried
    // after a failed open or write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        op().inform(this, kNotSaved.arg(QDir::toNativeSeparators(path), file.errorString()),
                    Operator::Icon::Information);
        return;
    }
    // The count is that of the rows just written.
    op().inform(this, kSaved.arg(rows.recordCount()).arg(QDir::toNativeSeparators(path)), Operator::Icon::Information);
}
