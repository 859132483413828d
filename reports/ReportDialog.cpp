/*
 * Lets the operator pick a period and writes that period's visitor report as a workbook.
 * generate() reads the visits through ReportQueries a batch at a time into a
 * VisitorReport::Builder that fills the WorkbookWriter, and writeWorkbook() finishes and saves it
 * under the program folder behind a progress dialog. An audit row is then written and the file
 * opened. A read error, an empty period or a failed save ends the run after one message; a failed
 * audit row is reported, but the workbook is opened all the same. Leaving the From box sets the To
 * date through the event filter.
 */
#include "ReportDialog.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "ReportQueries.h"
#include "VisitorReport.h"
#include "WidgetHelpers.h"
#include "WorkbookWriter.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kTitle = QStringLiteral("Visitor Reports");
const QString kNoData = QStringLiteral("No Data found");
// %1 is the workbook's path and %2 the reason save() gave.
const QString kNotSaved = QStringLiteral("The report could not be saved as %1:\n%2\n"
                                         "If it is open in the spreadsheet program, close it there and generate "
                                         "the report again.");
const QString kWorkbookName = QStringLiteral("Report.xls");

// A workbook of an earlier run under the same name in other capitals would stand beside the new one.
void removeOtherSpellings(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        // Only names equal without regard to capitals but not exactly: on a case-sensitive file
        // system "report.XLS" is removed, while "Report.xls" itself is left for save() to
        // overwrite.
        if (name.compare(kWorkbookName, Qt::CaseInsensitive) == 0 && name != kWorkbookName)
            dir.remove(name);
    }
}
} // namespace

ReportDialog::ReportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(kTitle);
    setFixedDialogFlags(this);

    dtpfrom = makeDatePicker(this, "dtpfrom");
    dtpto = makeDatePicker(this, "dtpto");
    auto *dates = new QFormLayout;
    addLabelledRow(dates, "lblFrom", QStringLiteral("From Date"), dtpfrom);
    addLabelledRow(dates, "lblTo", QStringLiteral("To Date"), dtpto);

    auto *reportGroup = new QGroupBox(QStringLiteral("Report"), this);
    optvisitor = new QRadioButton(QStringLiteral("Visitors Report"), reportGroup);
    optvisitor->setObjectName(QStringLiteral("optvisitor"));
    (new QVBoxLayout(reportGroup))->addWidget(optvisitor);
    auto *outputGroup = new QGroupBox(QStringLiteral("Output"), this);
    optExcel = new QRadioButton(QStringLiteral("Excel"), outputGroup);
    optExcel->setObjectName(QStringLiteral("optExcel"));
    optExcel->setChecked(true);
    (new QVBoxLayout(outputGroup))->addWidget(optExcel);
    // The spreadsheet is the output of the visitors report.
    connect(optvisitor, &QRadioButton::toggled, optExcel, &QWidget::setVisible);
    // Hidden before optvisitor is checked, so the toggled(true) that setChecked sends is what
    // shows it again; in the other order the toggle would come first and the hide would leave
    // optExcel hidden.
    optExcel->hide();
    optvisitor->setChecked(true);

    cmdgenerate = makeButton(this, "cmdgenerate", QStringLiteral("Generate"));
    cmdclose = makeButton(this, "cmdclose", QStringLiteral("Close"));
    connect(cmdgenerate, &QPushButton::clicked, this, &ReportDialog::generate);
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::close);

    auto *options = new QHBoxLayout;
    options->addWidget(reportGroup);
    options->addWidget(outputGroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdgenerate);
    buttons->addWidget(cmdclose);
    auto *root = new QVBoxLayout(this);
    root->addLayout(dates);
    root->addLayout(options);
    root->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(dtpfrom, dtpto);
    setTabOrder(dtpto, optvisitor);
    setTabOrder(optvisitor, optExcel);
    setTabOrder(optExcel, cmdgenerate);
    setTabOrder(cmdgenerate, cmdclose);
    // Without the filter, eventFilter() never sees dtpfrom lose focus, and the To date is not set.
    dtpfrom->installEventFilter(this);
}

QDate ReportDialog::periodEnd(const QDate &from)
{
    // A From on the 10th gives a To on the 9th of the next month; from the 31st before a 30-day
    // month, addMonths clamps to the 30th, so the To is the 29th.
    return from.addMonths(1).addDays(-1);
}

bool ReportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box for another of the window; a calendar popping up or another program taking
    // the keyboard is not leaving it.
    if (watched == dtpfrom && event->type() == QEvent::FocusOut) {
        // The cast holds because the event's type was checked to be FocusOut.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            dtpto->setDate(periodEnd(dtpfrom->date()));
    }
    // The filter never swallows the event: dtpfrom still gets its focus change.
    return QDialog::eventFilter(watched, event);
}

void ReportDialog::generate()
{
    WorkbookWriter book;
    // The builder writes into book, so both must live until the workbook is saved.
    VisitorReport::Builder report(book, appState().CompName);
    try {
        ReportQueries(*appState().Conn)
            .visitsOfPeriod(dtpfrom->date(), dtpto->date(), [&report](const ResultSet &rows) { report.add(rows); });
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // Nothing is written and no audit row is made for an empty period.
    if (report.visits() == 0) {
        op().message(this, kNoData, Operator::Icon::None, Operator::Buttons::Ok);
        return;
    }
    const QString path = programPath(kWorkbookName);
    // writeWorkbook() has told the operator why the save failed.
    if (!writeWorkbook(book, report, path))
        return;
    // The file holds visitors' details whether or not the trail takes its row: the operator sees it
    // all the same, and hears when the row could not be written.
    try {
        AuditTrail::record(*appState().Conn, appState().LoginUser, AuditTrail::ReportWritten,
                           dtpfrom->date().toString(Qt::ISODate) + QStringLiteral(" to ")
                               + dtpto->date().toString(Qt::ISODate));
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    op().openDocument(path);
}

bool ReportDialog::writeWorkbook(WorkbookWriter &book, VisitorReport::Builder &report, const QString &path)
{
    const int visits = report.visits();
    // A null cancel text gives a dialog without a Cancel button; the range runs from 0 to the
    // number of visits.
    QProgressDialog progress(QStringLiteral("Writing the visitor report..."), QString(), 0, visits, this);
    progress.setObjectName(QStringLiteral("prgReport"));
    progress.setWindowTitle(kTitle);
    progress.setWindowModality(Qt::WindowModal);
    // A write shorter than half a second shows no dialog at all.
    progress.setMinimumDuration(500);
    report.finish([&progress](int written) { progress.setValue(written); });
    progress.setLabelText(QStringLiteral("Saving %1...").arg(QDir::toNativeSeparators(path)));
    // Stale spellings go before the save, so the folder ends with only the new file.
    removeOtherSpellings(QFileInfo(path).absolutePath());
    QString why;
    const bool saved = book.save(path, &why);
    // Reaching the maximum closes the progress dialog, so the message about a failed save is not
    // shown behind it.
    progress.setValue(visits);
    if (!saved)
        op().inform(this, kNotSaved.arg(QDir::toNativeSeparators(path), why), Operator::Icon::Information);
    return saved;
}
