/*
 * Builds a fixed-size dialog that lists visitor types, each row with a tick box, the type and,
 * when it has one, its validity in hours, beneath an entry row for adding a type. Each add and
 * removal creates a short-lived VisitorTypeQueries on the application's connection. After a
 * successful add, and after every removal pass, Fill_List rebuilds the tree from the server, so
 * the rows always reflect the table. Server errors arrive as DbError and are shown to the
 * operator, not passed on.
 */
#include "VisitorTypeDialog.h"

#include "AppState.h"
#include "Operator.h"
#include "VisitorTypeQueries.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
// Shown when the type box is empty or holds only blanks.
const QString EnterType = QStringLiteral("Please enter Visitor Type");
const QString Saved = QStringLiteral("Record Saved");
} // namespace

VisitorTypeDialog::VisitorTypeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVisitorType"));
    setWindowTitle(QStringLiteral("Visitor Type"));
    setFixedDialogFlags(this);

    // Column 0 holds only the tick box, column 1 the type name that removeTicked reads back, and
    // column 2 the hours.
    LvwType = new QTreeWidget(this);
    LvwType->setObjectName(QStringLiteral("LvwType"));
    LvwType->setAccessibleName(QStringLiteral("Visitor types"));
    LvwType->setRootIsDecorated(false);
    LvwType->setColumnCount(3);
    LvwType->setHeaderLabels({QString(), QStringLiteral("Type"), QStringLiteral("Valid (hours)")});
    LvwType->setColumnWidth(0, twipsToPixels(this, 500));
    // The type keeps most of the list; its validity fits beside it without a scroll bar.
    LvwType->setColumnWidth(1, twipsToPixels(this, 5500));
    LvwType->setColumnWidth(2, twipsToPixels(this, 1400));
    // 7500 twips covers the three columns' 500 + 5500 + 1400 = 7400.
    LvwType->setMinimumSize(twipsToPixels(this, 7500) + 24, 260);

    Text1 = makeBox(this, "Text1", 60);
    auto *label = new QLabel(QStringLiteral("Visitor Type"), this);
    label->setBuddy(Text1);
    // How long a pass of the type is valid from the in time.
    spnValidHours = new QSpinBox(this);
    spnValidHours->setObjectName(QStringLiteral("spnValidHours"));
    // At 0 the box reads "End of day" instead of "0 h", matching the rule that 0 hours means valid
    // to the end of the visit's day.
    spnValidHours->setRange(0, 168);
    spnValidHours->setSpecialValueText(QStringLiteral("End of day"));
    spnValidHours->setSuffix(QStringLiteral(" h"));
    auto *validLabel = new QLabel(QStringLiteral("&Valid for"), this);
    validLabel->setBuddy(spnValidHours);

    cmdAdd = makeButton(this, "cmdAdd", QStringLiteral("&Add"));
    cmdRemove = makeButton(this, "cmdRemove", QStringLiteral("&Remove"));
    CmdClose = makeButton(this, "CmdClose", QStringLiteral("C&lose"));
    connect(cmdAdd, &QPushButton::clicked, this, &VisitorTypeDialog::add);
    connect(cmdRemove, &QPushButton::clicked, this, &VisitorTypeDialog::removeTicked);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto *entry = new QHBoxLayout;
    entry->addWidget(label);
    entry->addWidget(Text1, 1);
    entry->addWidget(validLabel);
    entry->addWidget(spnValidHours);
    entry->addWidget(cmdAdd);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRemove);
    buttons->addWidget(CmdClose);

    auto *root = new QVBoxLayout(this);
    root->addLayout(entry);
    root->addWidget(LvwType, 1);
    root->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Tab follows the entry row from left to right, then the list, then the bottom buttons.
    setTabOrder(Text1, spnValidHours);
    setTabOrder(spnValidHours, cmdAdd);
    setTabOrder(cmdAdd, LvwType);
    setTabOrder(LvwType, cmdRemove);
    setTabOrder(cmdRemove, CmdClose);

    // Filled during construction, so a server error is reported before the dialog is ever shown.
    Fill_List();
}

void VisitorTypeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handler, so the dialog is re-centred each time it is shown.
    centreOnScreen(this);
}

void VisitorTypeDialog::Fill_List()
{
    // Cleared before the query, so a failed query leaves an empty list rather than stale rows.
    LvwType->clear();
    try {
        VisitorTypeQueries types(*appState().Conn);
        // The hash holds only types with hours above 0. For types A (8 hours) and B (none), A
        // shows "8" and B's hours column stays blank.
        const QHash<QString, int> hours = types.validHours();
        for (const QString &type : types.all()) {
            auto *item = new QTreeWidgetItem(LvwType);
            // Rows can be ticked but not edited, and all start unticked, so nothing is removed
            // until the operator ticks it.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setText(1, type);
            if (hours.contains(type))
                item->setText(2, QString::number(hours.value(type)));
        }
    } catch (const DbError &e) {
        op().showError(this, e);
    }
}

void VisitorTypeDialog::add()
{
    // Trimmed, so a blank entry is refused and a type is stored without surrounding spaces.
    const QString type = Text1->text().trimmed();
    if (type.isEmpty()) {
        op().inform(this, EnterType, Operator::Icon::None);
        Text1->setFocus();
        return;
    }
    try {
        // The spin value goes straight to add, which stores 0 as no validity.
        VisitorTypeQueries(*appState().Conn).add(type, spnValidHours->value());
    } catch (const DbError &e) {
        op().showError(this, e);
        // On failure the list is not reloaded and the typed text stays, so the operator can
        // correct it.
        return;
    }
    op().inform(this, Saved, Operator::Icon::None);
    Fill_List();
}

void VisitorTypeDialog::removeTicked()
{
    try {
        VisitorTypeQueries types(*appState().Conn);
        // Each ticked row is removed by its own call, and each call commits by itself. At the
        // first failure the loop stops; types removed before it stay removed, and the reload below
        // shows what is left.
        for (int i = 0; i < LvwType->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = LvwType->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                types.remove(item->text(1).trimmed());
        }
    } catch (const DbError &e) {
        op().showError(this, e);
    }
    // Reloads after both success and failure, so the list matches the table either way.
    Fill_List();
}
