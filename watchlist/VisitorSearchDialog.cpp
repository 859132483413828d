/*
 * Lets the operator find a recorded visit by the start of the visitor's name or mobile number, and
 * pick it. Each edit of the search box runs search, which loads the first page from
 * VisitorSearchQueries into the ResultSetModel. It then hands the model a callback that fetches
 * further pages for the same text and option. A double-click, or Enter in the box or the grid,
 * goes through pickRow, which writes the visit's ID into appState().SelectedVid and accepts;
 * reject clears it. Forget Visitor checks the visitor's retention state, asks, clears the details
 * and runs the search again.
 */
#include "VisitorSearchDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "ResultSetModel.h"
#include "Retention.h"
#include "VisitorSearchQueries.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace {
const QString Title = QStringLiteral("Visitor Search");
const QStringList GridCaptions = {QStringLiteral("V ID"),    QStringLiteral("V Name"),   QStringLiteral("Date"),
                                  QStringLiteral("Address"), QStringLiteral("Phone No"), QStringLiteral("InTime"),
                                  QStringLiteral("OutTime"), QStringLiteral("Emp Name"), QStringLiteral("Dept.")};
const QString PickToForget = QStringLiteral("Pick a visit of the visitor whose details are to be cleared.");
const QString AlreadyCleared = QStringLiteral("The personal details of this visit are cleared already.");
const QString AskForget =
    QStringLiteral("Clear the name, address, phone and ID numbers, remarks, material declared and photos of this "
                   "visitor (the same name, address and mobile number) from %1? This cannot be undone.");
const QString ForgetListed =
    QStringLiteral("This visitor has %1 on the watch list: the details are kept while they are listed. Remove "
                   "them from the Defaulter Master first.");
const QString Forgotten = QStringLiteral("The visitor's personal details were cleared from %1.");

} // namespace

VisitorSearchDialog::VisitorSearchDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(Title);
    setFixedDialogFlags(this);
    // Only a pick made in this opening may reach the window that opened it.
    appState().SelectedVid.clear();

    auto *options = new QFrame(this);
    options->setFrameShape(QFrame::StyledPanel);
    optVisitorName = new QRadioButton(QStringLiteral("Visitor Name"), options);
    optVisitorName->setObjectName(QStringLiteral("optVisitorName"));
    optVisitorName->setChecked(true);
    optMobileNo = new QRadioButton(QStringLiteral("Mobile No."), options);
    optMobileNo->setObjectName(QStringLiteral("optMobileNo"));
    auto *optionsRow = new QHBoxLayout(options);
    optionsRow->addWidget(optVisitorName);
    optionsRow->addWidget(optMobileNo);
    optionsRow->addStretch();

    txtsearch = makeBox(this, "txtsearch");
    txtsearch->setAccessibleName(QStringLiteral("Search text"));
    txtsearch->installEventFilter(this);
    // Every change of the text, typed or pasted, runs a query. Choosing the other option alone
    // does not, so the new option takes effect at the next edit.
    connect(txtsearch, &QLineEdit::textChanged, this, &VisitorSearchDialog::search);

    m_model = new ResultSetModel(this);
    DataGrdUser = new QTableView(this);
    DataGrdUser->setObjectName(QStringLiteral("DataGrdUser"));
    DataGrdUser->setAccessibleName(QStringLiteral("Visits found"));
    DataGrdUser->setModel(m_model);
    // The grid is read-only and selects whole rows, one at a time, so the current index's row is
    // the one visit that pick and forget act on.
    DataGrdUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrdUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrdUser->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrdUser->setTabKeyNavigation(false); // Tab leaves the grid for Close, as from any box
    DataGrdUser->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DataGrdUser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DataGrdUser->verticalHeader()->setDefaultSectionSize(DataGrdUser->fontMetrics().height() + 6);
    DataGrdUser->setMinimumSize(760, 320);
    DataGrdUser->installEventFilter(this);
    // Only a double-click on a row itself picks: the signal never comes for the empty area.
    connect(DataGrdUser, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { pickRow(index.row()); });

    Command2 = makeButton(this, "Command2", QStringLiteral("Close"));
    connect(Command2, &QPushButton::clicked, this, &VisitorSearchDialog::reject);
    cmdForget = makeButton(this, "cmdForget", QStringLiteral("&Forget Visitor"));
    connect(cmdForget, &QPushButton::clicked, this, &VisitorSearchDialog::forgetVisitor);
    bool mayForget = false;
    try {
        mayForget = loginUserHasUserRight();
    } catch (const DbError &) {
        // Without the right confirmed the command stays away; the search itself still works.
    }
    cmdForget->setVisible(mayForget);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdForget);
    buttons->addWidget(Command2);
    auto *root = new QVBoxLayout(this);
    root->addWidget(options);
    root->addWidget(txtsearch);
    root->addWidget(DataGrdUser, 1);
    root->addLayout(buttons);
    // The dialog keeps the layout's fixed size hint, so the grid's 760 by 320 minimum sets most of
    // the window.
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(optVisitorName, optMobileNo);
    setTabOrder(optMobileNo, txtsearch);
    setTabOrder(txtsearch, DataGrdUser);
    setTabOrder(DataGrdUser, cmdForget);
    // While cmdForget is hidden it takes no focus, so Tab goes from the grid straight to Close.
    setTabOrder(cmdForget, Command2);
    // The option is chosen already; the operator starts by typing.
    txtsearch->setFocus();
}

void VisitorSearchDialog::search(const QString &typed)
{
    // Emptying the box leaves the last list on screen to pick from.
    if (typed.isEmpty())
        return;
    // The option is read once here and captured below, so pages fetched later keep this search's
    // column even if the option changes meanwhile.
    const bool byName = optVisitorName->isChecked();
    try {
        VisitorSearchQueries visits(*appState().Conn);
        showFound(byName ? visits.byVisitorName(typed) : visits.byMobileNo(typed));
    } catch (const DbError &e) {
        // A failed search empties the list before the message and returns before any page callback
        // is set.
        showFound(ResultSet());
        op().showError(this, e);
        return;
    }
    // The model's number is taken as the offset of the first visit wanted: called with 50 after
    // the first page, the callback asks for the visits from the 50th on, at most PageRows of them.
    // The text is captured by value, so a later edit does not change what this callback asks for.
    m_model->setNextPage([this, byName, typed](int held) { return page(byName, typed, held); },
                         VisitorSearchQueries::PageRows);
}

ResultSet VisitorSearchDialog::page(bool byName, const QString &typed, int first)
{
    try {
        VisitorSearchQueries visits(*appState().Conn);
        return byName ? visits.byVisitorName(typed, first) : visits.byMobileNo(typed, first);
    } catch (const DbError &e) {
        // The list asks while it lays itself out or scrolls: no message box in the middle of that.
        QTimer::singleShot(0, this, [this, e] { op().showError(this, e); });
        return ResultSet();
    }
}

void VisitorSearchDialog::showFound(const ResultSet &rows)
{
    // A search with no matches shows an empty list, unlike an emptied box, which keeps the old
    // one.
    if (rows.recordCount() == 0) {
        m_model->clear();
        return;
    }
    m_model->setResultSet(rows);
    m_model->setCaptions(GridCaptions);
    // Column widths are fitted to the rows loaded at this point.
    DataGrdUser->resizeColumnsToContents();
}

void VisitorSearchDialog::pickRow(int row)
{
    const ResultSet &found = m_model->resultSet();
    // This check covers Enter from the box on an empty list: row 0 with no records returns without
    // closing the dialog.
    if (row < 0 || row >= found.recordCount())
        return;
    // Column 0 of the search statements is vid, so this is the visit's ID as text.
    appState().SelectedVid = ResultSet::toText(found.row(row).value(0));
    accept();
}

void VisitorSearchDialog::forgetVisitor()
{
    const ResultSet &found = m_model->resultSet();
    const QModelIndex current = DataGrdUser->currentIndex();
    // With no highlighted row, or one beyond the rows loaded, the operator is asked to pick first.
    if (!current.isValid() || current.row() >= found.recordCount()) {
        op().inform(this, PickToForget, Operator::Icon::Information);
        return;
    }
    const QString vid = ResultSet::toText(found.row(current.row()).value(0));
    Database &db = *appState().Conn;
    int cleared = 0;
    // The outcome stays NothingToClear only if forget is never reached, and each such path returns
    // inside the try.
    Retention::Forget outcome = Retention::Forget::NothingToClear;
    try {
        const Retention::Visitor visitor = Retention::visitorOf(db, vid);
        // A visitor with no visits found, or already cleared, gets the same message as one that
        // forget finds nothing to clear for.
        if (visitor.visits.isEmpty() || visitor.cleared) {
            op().inform(this, AlreadyCleared, Operator::Icon::Information);
            return;
        }
        if (visitor.listed > 0) {
            op().inform(this, ForgetListed.arg(Retention::visitCount(visitor.listed)),
                        Operator::Icon::Information);
            return;
        }
        // The question counts every visit of the visitor, not only the highlighted one.
        if (!op().askYesNo(this, AskForget.arg(Retention::visitCount(visitor.visits.size()))))
            return;
        // forget reports its outcome and, through the pointer, how many visits it cleared.
        outcome = Retention::forget(db, vid, appState().LoginUser, &cleared);
        if (outcome == Retention::Forget::OnWatchList) {
            // Listed by another desk between the question and the answer.
            const int listed = Retention::visitorOf(db, vid).listed;
            op().inform(this, ForgetListed.arg(Retention::visitCount(listed)),
                        Operator::Icon::Information);
            return;
        }
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    if (outcome == Retention::Forget::NothingToClear) {
        op().inform(this, AlreadyCleared, Operator::Icon::Information);
        return;
    }
    // The rerun below searches only when the box holds text; an empty text returns at once and
    // leaves the list as it was.
    op().inform(this, Forgotten.arg(Retention::visitCount(cleared)), Operator::Icon::Information);
    // The list shows the visits as they are now.
    search(txtsearch->text());
}

void VisitorSearchDialog::reject()
{
    // Clearing here means that any ending but a pick leaves SelectedVid empty.
    appState().SelectedVid.clear();
    QDialog::reject();
}

bool VisitorSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    // From the box: Enter takes the highlighted row, or the first; Down goes into the list.
    if (watched == txtsearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = DataGrdUser->currentIndex();
            // With no highlighted row, Enter takes row 0, the newest visit listed; on an empty
            // list pickRow does nothing.
            pickRow(current.isValid() ? current.row() : 0);
            // The key is consumed, so Enter reaches neither the box nor the dialog's default
            // button.
            return true;
        }
        // Down on an empty list is left to the box.
        if (key == Qt::Key_Down && m_model->rowCount() > 0) {
            DataGrdUser->setFocus();
            // Gives the grid a current row, so that a following Enter has one to pick.
            if (!DataGrdUser->currentIndex().isValid())
                DataGrdUser->setCurrentIndex(m_model->index(0, 0));
            return true;
        }
    }
    // Enter on a row picks it, for the operator who works the grid by keyboard.
    if (watched == DataGrdUser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = DataGrdUser->currentIndex();
            if (current.isValid())
                pickRow(current.row());
            // Enter is consumed even with no current row, so it never closes the dialog through
            // the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
