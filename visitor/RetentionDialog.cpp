/*
 * The window where the site's retention period is set and where visits past it can be cleared at
 * once, plus two static entry points used after login. The constructor builds a spin box, three
 * buttons and their layout, then loads the stored period. Save stores the box's value. Clear Now
 * ignores the box: it reads the stored period, works out the first kept day, counts what is due
 * and asks before running. runWithProgress drives Retention::run behind a progress window whose
 * Stop is checked after each batch. runDailyCheck removes this desk's leftover photo files, then
 * runs quietly only on the desk that claims the day.
 */
#include "RetentionDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "Retention.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

namespace {
const QString kTitle = QStringLiteral("Personal Details Retention");
const QString kKeepFor = QStringLiteral("&Keep visitors' personal details for");
const QString kForEver = QStringLiteral("ever (off)");
const QString kSaved = QStringLiteral("The retention period is saved.");
const QString kOff = QStringLiteral("Retention is off: set the days and save them first.");
const QString kNothing = QStringLiteral("No visit before %1 holds personal details.");
const QString kAsk = QStringLiteral("%1 before %2 still hold personal details, %3 with a photo.\n"
                                    "Clear their names, addresses, phone and ID numbers, remarks and material "
                                    "declared, and delete their photos? This cannot be undone.");
const QString kProgress = QStringLiteral("Clearing the personal details of old visits...");
const QString kStop = QStringLiteral("&Stop");
const QString kDone = QStringLiteral("The personal details of %1 were cleared.");
const QString kStopped = QStringLiteral("Stopped: the personal details of %1 were cleared; the other visits are whole.");

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

RetentionDialog::RetentionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRetention"));
    setWindowTitle(kTitle);
    setFixedDialogFlags(this);

    spnKeepDays = new QSpinBox(this);
    spnKeepDays->setObjectName(QStringLiteral("spnKeepDays"));
    spnKeepDays->setRange(0, Retention::MaximumDays);
    // At 0 the box shows this text instead of "0 days", matching the stored meaning of 0 as
    // retention off.
    spnKeepDays->setSpecialValueText(kForEver);
    spnKeepDays->setSuffix(QStringLiteral(" days"));
    lblKeepDays = new QLabel(kKeepFor, this);
    lblKeepDays->setObjectName(QStringLiteral("lblKeepDays"));
    lblKeepDays->setBuddy(spnKeepDays);

    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdRun = makeButton(this, "cmdRun", QStringLiteral("&Clear Now"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("C&lose"));
    connect(cmdSave, &QPushButton::clicked, this, &RetentionDialog::save);
    connect(cmdRun, &QPushButton::clicked, this, &RetentionDialog::clearNow);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto *entry = new QHBoxLayout;
    entry->addWidget(lblKeepDays);
    entry->addWidget(spnKeepDays);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdClose);
    auto *root = new QVBoxLayout(this);
    root->addLayout(entry);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(spnKeepDays, cmdSave);
    setTabOrder(cmdSave, cmdRun);
    setTabOrder(cmdRun, cmdClose);

    // When the period cannot be read, the error is shown and the dialog still opens with the box
    // at its initial 0.
    try {
        spnKeepDays->setValue(Retention::keepDays(*appState().Conn));
    } catch (const DbError &e) {
        op().showError(this, e);
    }
}

void RetentionDialog::save()
{
    try {
        Retention::setKeepDays(*appState().Conn, spnKeepDays->value(), appState().LoginUser);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // Reached only when the store succeeded; a failure shows the error and returns above.
    op().inform(this, kSaved, Operator::Icon::Information);
}

void RetentionDialog::clearNow()
{
    Database &db = *appState().Conn;
    QDate firstKept;
    Retention::Scope due;
    try {
        // The stored period, which the daily run follows too, not a value typed and not saved.
        const int days = Retention::keepDays(db);
        if (days == 0) {
            op().inform(this, kOff, Operator::Icon::Information);
            return;
        }
        // Visits dated before this day are the ones due.
        firstKept = Retention::firstKeptDay(days, QDate::currentDate());
        due = Retention::scope(db, firstKept);
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    // With nothing due, no question is asked and no run starts.
    if (due.visits == 0) {
        op().inform(this, kNothing.arg(dayText(firstKept)), Operator::Icon::Information);
        return;
    }
    // The first arg fills %1 and %2 and the second fills %3: for 12 visits due, 4 of them with a
    // photo, the text reads "12 visits before <day>…, 4 with a photo".
    if (!op().askYesNo(this, kAsk.arg(Retention::visitCount(due.visits), dayText(firstKept)).arg(due.photos)))
        return;
    runWithProgress(this, firstKept, due.visits);
}

int RetentionDialog::runWithProgress(QWidget *parent, const QDate &firstKept, int expected, bool quiet)
{
    // The range is at least 0..1, because a 0..0 range, as a daily run with nothing due would
    // give, makes QProgressDialog show a busy indicator instead of a bar.
    QProgressDialog progress(kProgress, kStop, 0, qMax(1, expected), parent);
    progress.setObjectName(QStringLiteral("prgRetention"));
    progress.setWindowTitle(kTitle);
    progress.setWindowModality(Qt::WindowModal);
    // Shows the window at once instead of after QProgressDialog's default delay.
    progress.setMinimumDuration(0);
    // With auto reset and auto close off, reaching the maximum before the last batch neither hides
    // nor resets the window while the run goes on.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    bool stopped = false;
    int cleared = 0;
    try {
        cleared = Retention::run(
            *appState().Conn, firstKept, appState().LoginUser,
            [&progress, &stopped](int done) {
                // More visits may have become due since they were counted; the value is held at
                // the maximum, so 700 cleared of 500 expected shows 500.
                progress.setValue(qMin(done, progress.maximum()));
                // For a window-modal dialog setValue processes events, so a Stop click is seen
                // here; answering false ends the run after the batch just committed.
                stopped = progress.wasCanceled();
                return !stopped;
            });
    } catch (const DbError &e) {
        // Batches committed before the failure stay cleared; -1 tells callers that the run failed
        // and that the error was already shown.
        progress.close();
        op().showError(parent, e);
        return -1;
    }
    progress.close();
    // A quiet run that cleared nothing and was not stopped says nothing; a stop is always
    // reported, even at 0 cleared.
    if (quiet && cleared == 0 && !stopped)
        return cleared;
    op().inform(parent, (stopped ? kStopped : kDone).arg(Retention::visitCount(cleared)), Operator::Icon::Information);
    return cleared;
}

void RetentionDialog::runDailyCheck(QWidget *parent, const QDate &today)
{
    Database &db = *appState().Conn;
    int expected = 0;
    QDate firstKept;
    try {
        const int days = Retention::keepDays(db);
        if (days == 0)
            return;
        firstKept = Retention::firstKeptDay(days, today);
        // Every desk removes its own files of visits that the desk running the day cleared.
        Retention::removeClearedPhotoFiles(db, firstKept);
        // Only the desk that moves the last-run day to today goes on; every other desk returns
        // without counting or clearing.
        if (!Retention::claimDailyRun(db, today))
            return;
        // The count sets only the progress window's maximum; the run itself clears whatever is due
        // when it starts.
        expected = Retention::scope(db, firstKept).visits;
    } catch (const DbError &e) {
        op().showError(parent, e);
        return;
    }
    // A day with nothing due interrupts no one.
    runWithProgress(parent, firstKept, expected, true);
}
