/*
 * Implements the frame shared by the master windows. It has a search row with two radio options, a
 * read-only grid on a ResultSetModel, a form of fields that the subclass adds, and the New, Edit,
 * Search, Save, Cancel and Close buttons. Mode moves from Idle to New through startNew, or to Edit
 * or Delete through startEditOrDelete. Save dispatches on Mode to the subclass's saveNew, saveEdit
 * or saveDelete, and cancel returns to Idle. Typing in the search box lists again through
 * listRows, and picking a grid row positions m_gridRows and, in Edit or Delete, has FILL_TEXT load
 * it. A subclass must add its fields and then call finishSetup, which builds the tab chain and
 * enters the idle state.
 */
#include "MasterWindow.h"

#include "ApostropheFilter.h"
#include "AppState.h"
#include "Operator.h"
#include "ResultSetModel.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

MasterWindow::MasterWindow(const Setup &setup, QWidget *parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(setup.title);
    setFixedDialogFlags(this);

    FrameOptions = new QFrame(this);
    FrameOptions->setObjectName(QStringLiteral("FrameOptions"));
    FrameOptions->setFrameShape(QFrame::StyledPanel);
    m_firstOption = new QRadioButton(setup.firstOptionCaption, FrameOptions);
    m_firstOption->setObjectName(setup.firstOptionName);
    m_secondOption = new QRadioButton(setup.secondOptionCaption, FrameOptions);
    m_secondOption->setObjectName(setup.secondOptionName);
    // The setup can hide the second option, leaving the search on the first only.
    m_secondOption->setVisible(setup.secondOptionVisible);
    m_firstOption->setChecked(true);
    auto *optionsRow = new QHBoxLayout(FrameOptions);
    optionsRow->addWidget(m_firstOption);
    optionsRow->addWidget(m_secondOption);
    optionsRow->addStretch();
    // Focus arriving on either option is caught in eventFilter, which changes the search label and
    // clears the search box.
    m_firstOption->installEventFilter(this);
    m_secondOption->installEventFilter(this);

    txtsearch = makeBox(this, "txtsearch", 33);
    txtsearch->setEnabled(setup.searchBoxEnabled);
    // The label exists only when the setup gives a caption. Otherwise the box carries an
    // accessible name instead, and LblUsername stays null, which the later code checks.
    if (!setup.searchLabelCaption.isEmpty()) {
        LblUsername = new QLabel(setup.searchLabelCaption, this);
        LblUsername->setObjectName(QStringLiteral("LblUsername"));
        LblUsername->setAlignment(Qt::AlignCenter);
        LblUsername->setBuddy(txtsearch);
    } else {
        txtsearch->setAccessibleName(QStringLiteral("Search"));
    }
    // Every change to the search text lists the grid again, including the change made when cancel
    // clears the box.
    connect(txtsearch, &QLineEdit::textChanged, this, &MasterWindow::Fill_Grid);

    m_model = new ResultSetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(setup.gridName);
    m_grid->setAccessibleName(setup.gridAccessibleName);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false); // Tab leaves the list for the fields, as from any box
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each row is the font height plus six pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setMinimumSize(560, 300);
    // The filter catches Enter on the grid, so a row can be picked from the keyboard as well as by
    // a click.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, &MasterWindow::gridClicked);

    m_fields = new QFormLayout;
    m_fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    CmdNew = makeButton(this, "CmdNew", QStringLiteral("&New"));
    CmdEdit = makeButton(this, "CmdEdit", QStringLiteral("&Edit"));
    CmdSearch = makeButton(this, "CmdSearch", QStringLiteral("&Search"));
    CmdSave = makeButton(this, "CmdSave", QStringLiteral("&Save"));
    CmdCancel = makeButton(this, "CmdCancel", QStringLiteral("&Cancel"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));
    CmdSearch->setVisible(setup.searchButtonVisible);
    connect(CmdNew, &QPushButton::clicked, this, &MasterWindow::startNew);
    connect(CmdEdit, &QPushButton::clicked, this, [this] { startEditOrDelete(WindowMode::Edit); });
    // The Search button opens Delete mode, and Save then shows the setup's deleteCaption.
    connect(CmdSearch, &QPushButton::clicked, this, [this] { startEditOrDelete(WindowMode::Delete); });
    connect(CmdSave, &QPushButton::clicked, this, &MasterWindow::save);
    connect(CmdCancel, &QPushButton::clicked, this, &MasterWindow::cancel);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto *searchRow = new QHBoxLayout;
    if (LblUsername)
        searchRow->addWidget(LblUsername);
    searchRow->addWidget(txtsearch, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(FrameOptions);
    left->addLayout(searchRow);
    left->addWidget(m_grid, 1);

    auto *right = new QVBoxLayout;
    right->addLayout(m_fields);
    right->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addSpacing(12);
    body->addLayout(right, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {CmdNew, CmdEdit, CmdSearch, CmdSave, CmdCancel, CmdClose})
        buttons->addWidget(b);

    // The window keeps its size while the search row comes and goes.
    for (QWidget *w : std::initializer_list<QWidget *>{FrameOptions, LblUsername, txtsearch}) {
        // LblUsername is null when no search caption was given.
        if (!w)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    auto *root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addSpacing(6);
    root->addLayout(buttons);
    // SetFixedSize holds the window at its layout's size hint.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel *MasterWindow::addField(const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption, this);
    label->setBuddy(field);
    // Only line edits get the 220-pixel minimum. Combos and other fields keep their own width.
    if (qobject_cast<QLineEdit *>(field))
        field->setMinimumWidth(220);
    m_fields->addRow(label, field);
    // The field is registered after its row is added, so the registration order matches the form's
    // order.
    registerField(field);
    return label;
}

void MasterWindow::registerField(QWidget *field)
{
    // m_fieldOrder feeds the tab chain in finishSetup and the enable and disable loops. A field
    // registered without addField takes part in both without getting a form row.
    m_fieldOrder << field;
}

void MasterWindow::finishSetup()
{
    // The tab chain runs: options, search box, grid, fields in registration order, then the
    // buttons. A subclass that reorders after this call, as EmployeeMaster does, changes only the
    // pairs it sets.
    QList<QWidget *> order{m_firstOption, m_secondOption, txtsearch, m_grid};
    order << m_fieldOrder;
    order << QList<QWidget *>{CmdNew, CmdEdit, CmdSearch, CmdSave, CmdCancel, CmdClose};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    if (m_setup.apostropheFilter)
        ApostropheFilter::install(this);
    // cancel puts the window in Idle and fills the grid for the first time with an empty search.
    cancel();
}

Database &MasterWindow::conn()
{
    // Conn is dereferenced without a check, so it has to be set before any window lists or saves.
    return *appState().Conn;
}

void MasterWindow::info(const QString &text)
{
    op().inform(this, text, Operator::Icon::Information);
}

void MasterWindow::critical(const QString &text)
{
    op().inform(this, text, Operator::Icon::Critical);
}

bool MasterWindow::refuseEmpty(QLineEdit *box, const QString &message, Operator::Icon icon)
{
    // The box is refused only when its text is empty, without trimming. It returns true after
    // showing the message and focusing the box.
    if (!box->text().isEmpty())
        return false;
    op().inform(this, message, icon);
    box->setFocus();
    return true;
}

bool MasterWindow::firstOptionChosen() const
{
    return m_firstOption->isChecked();
}

void MasterWindow::Text_Disabled()
{
    // Disabling also hides the search label and box. They come back only through
    // startEditOrDelete.
    for (QWidget *w : std::as_const(m_fieldOrder))
        w->setEnabled(false);
    if (LblUsername)
        LblUsername->hide();
    txtsearch->hide();
}

void MasterWindow::Text_Enabled()
{
    for (QWidget *w : std::as_const(m_fieldOrder))
        w->setEnabled(true);
}

void MasterWindow::Fill_Grid()
{
    try {
        // An empty result clears the model and sets m_gridBound false. After that, clicks and
        // Enter on the grid do nothing until rows come back.
        ResultSet rows = listRows(firstOptionChosen(), txtsearch->text());
        if (rows.recordCount() == 0) {
            m_model->clear();
            m_gridRows = ResultSet();
            m_gridBound = false;
            return;
        }
        m_gridRows = rows;
        m_gridBound = true;
        m_model->setResultSet(rows);
        Format_Grid();
    } catch (const DbError &e) {
        // A DbError goes to listFailed, and the grid keeps its previous rows.
        listFailed(e);
    }
}

void MasterWindow::listFailed(const DbError &error)
{
    op().showError(this, error);
}

void MasterWindow::Format_Grid()
{
    // Without captions every column is sized to its contents, and none is hidden.
    if (m_setup.gridCaptions.isEmpty()) {
        m_grid->resizeColumnsToContents();
        return;
    }
    m_model->setCaptions(m_setup.gridCaptions);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setStretchLastSection(true);
    // Widths are given in twips and converted for this grid. A column whose caption needs more
    // room than its width gets the caption's width instead.
    for (int i = 0; i < m_setup.gridWidthsTwips.size() && i < m_model->columnCount(); ++i) {
        // A caption is never cut short, however narrow its column was drawn.
        const int wanted = twipsToPixels(m_grid, m_setup.gridWidthsTwips.at(i));
        m_grid->setColumnWidth(i, std::max(wanted, header->sectionSizeHint(i)));
    }
    // Columns beyond the widths list are hidden. For example, three widths and five columns hide
    // columns 3 and 4.
    for (int i = m_setup.gridWidthsTwips.size(); i < m_model->columnCount(); ++i)
        m_grid->setColumnHidden(i, true);
}

void MasterWindow::idleButtons()
{
    CmdSave->setText(QStringLiteral("&Save"));
    CmdNew->setEnabled(true);
    CmdEdit->setEnabled(true);
    CmdSearch->setEnabled(true);
    CmdSave->setEnabled(false);
    // Save stays off while idle. Cancel's state comes from the setup.
    CmdCancel->setEnabled(m_setup.cancelAlwaysEnabled);
}

void MasterWindow::cancel()
{
    Mode = WindowMode::Idle;
    FrameOptions->hide();
    if (m_setup.cancelChoosesFirstOption)
        m_firstOption->setChecked(true);
    if (LblUsername)
        LblUsername->hide();
    // Fill_Grid is also called below, because clearing the box emits textChanged only when it held
    // text.
    txtsearch->clear();
    // The fields are disabled before they are cleared, then the grid is listed and the buttons
    // reset.
    Text_Disabled();
    Text_Clear();
    Fill_Grid();
    idleButtons();
}

void MasterWindow::startNew()
{
    // mayStartNew lets a subclass refuse New. In that case nothing changes.
    if (!mayStartNew())
        return;
    Mode = WindowMode::New;
    Text_Enabled();
    if (QWidget *w = focusAfterNew())
        w->setFocus();
    CmdNew->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdSearch->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
}

void MasterWindow::startEditOrDelete(WindowMode mode)
{
    // Mode is set first, so a row picked from now on is handled as Edit or Delete.
    Mode = mode;
    FrameOptions->show();
    // Each entry into Edit or Delete starts again on the first option, whatever was chosen before.
    m_firstOption->setChecked(true);
    if (LblUsername) {
        LblUsername->setText(m_setup.searchLabelOnEditSearch);
        LblUsername->show();
    }
    txtsearch->clear();
    txtsearch->show();
    CmdNew->setEnabled(false);
    CmdEdit->setEnabled(false);
    CmdSearch->setEnabled(false);
    CmdSave->setEnabled(true);
    CmdCancel->setEnabled(true);
    if (mode == WindowMode::Delete)
        CmdSave->setText(m_setup.deleteCaption);
    // The setup can leave the search box disabled. Focus is not moved into it then.
    if (txtsearch->isEnabled())
        txtsearch->setFocus();
}

void MasterWindow::optionFocused(bool first)
{
    if (LblUsername)
        LblUsername->setText(first ? m_setup.firstOptionLabel : m_setup.secondOptionLabel);
    txtsearch->clear();
}

void MasterWindow::save()
{
    switch (Mode) {
    case WindowMode::New: saveNew(); break;
    case WindowMode::Edit: saveEdit(); break;
    case WindowMode::Delete: saveDelete(); break;
    // Save while idle only does what Cancel does.
    case WindowMode::Idle: cancel(); break;
    }
}

void MasterWindow::gridClicked(const QModelIndex &index)
{
    if (!m_gridBound || !index.isValid())
        return;
    // Model rows start at 0 and record positions at 1, so model row 0 is record 1.
    m_gridRows.setAbsolutePosition(index.row() + 1);
    actOnPickedRow();
}

void MasterWindow::actOnPickedRow()
{
    // With no rows listed, or a position off the records, there is nothing to load.
    if (!m_gridBound || m_gridRows.eof() || m_gridRows.bof())
        return;
    const bool edit = Mode == WindowMode::Edit;
    // In Idle or New a pick only moves the position, and no fields are loaded.
    if (!edit && Mode != WindowMode::Delete)
        return;
    // Edit loads the record into enabled fields. Delete shows it in disabled ones.
    if (edit)
        Text_Enabled();
    else
        Text_Disabled();
    try {
        FILL_TEXT();
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    // Even a read that failed half-way must leave the key of a listed record closed.
    if (edit)
        codeBox()->setEnabled(false);
    CmdSave->setEnabled(true);
    // In Delete, Save gets the focus, so the next Enter confirms the delete.
    if (!edit)
        CmdSave->setFocus();
}

void MasterWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape while a record is being typed keeps the window and does what Cancel does; idle, it closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && (Mode == WindowMode::New || Mode == WindowMode::Edit)) {
        // Delete and Idle fall through to QDialog's own Escape handling below.
        event->accept();
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MasterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = m_grid->currentIndex();
            // The current grid row becomes the position only while rows are bound. Enter is
            // consumed so that it never reaches the dialog's default button.
            if (m_gridBound && current.isValid())
                m_gridRows.setAbsolutePosition(current.row() + 1);
            actOnPickedRow();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && (watched == m_firstOption || watched == m_secondOption)) {
        // Focus on an option changes the label and clears the search box, and the event still
        // passes on.
        optionFocused(watched == m_firstOption);
    }
    return QDialog::eventFilter(watched, event);
}
