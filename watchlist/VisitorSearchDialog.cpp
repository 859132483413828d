#include "VisitorSearchDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "ResultSetModel.h"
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
    connect(txtsearch, &QLineEdit::textChanged, this, &VisitorSearchDialog::search);

    m_model = new ResultSetModel(this);
    DataGrdUser = new QTableView(this);
    DataGrdUser->setObjectName(QStringLiteral("DataGrdUser"));
    DataGrdUser->setAccessibleName(QStringLiteral("Visits found"));
    DataGrdUser->setModel(m_model);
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

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    auto *root = new QVBoxLayout(this);
    root->addWidget(options);
    root->addWidget(txtsearch);
    root->addWidget(DataGrdUser, 1);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(optVisitorName, optMobileNo);
    setTabOrder(optMobileNo, txtsearch);
    setTabOrder(txtsearch, DataGrdUser);
    setTabOrder(DataGrdUser, Command2);
    // The option is chosen already; the operator starts by typing.
    txtsearch->setFocus();
}

void VisitorSearchDialog::search(const QString &typed)
{
    // Emptying the box leaves the last list on screen to pick from.
    if (typed.isEmpty())
        return;
    const bool byName = optVisitorName->isChecked();
    try {
        VisitorSearchQueries visits(*appState().Conn);
        showFound(byName ? visits.byVisitorName(typed) : visits.byMobileNo(typed));
    } catch (const DbError &e) {
        showFound(ResultSet());
        op().showError(this, e);
        return;
    }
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
    if (rows.recordCount() == 0) {
        m_model->clear();
        return;
    }
    m_model->setResultSet(rows);
    m_model->setCaptions(GridCaptions);
    DataGrdUser->resizeColumnsToContents();
}

void VisitorSearchDialog::pickRow(int row)
{
    const ResultSet &found = m_model->resultSet();
    if (row < 0 || row >= found.recordCount())
        return;
    appState().SelectedVid = ResultSet::toText(found.row(row).value(0));
    accept();
}

void VisitorSearchDialog::reject()
{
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
            pickRow(current.isValid() ? current.row() : 0);
            return true;
        }
        if (key == Qt::Key_Down && m_model->rowCount() > 0) {
            DataGrdUser->setFocus();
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
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
