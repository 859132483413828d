/*
 * The company window, built on MasterWindow. companySetup hands over the title, the grid and the
 * search options, and the constructor adds a code box and a name box. The overrides list rows
 * through CompanyQueries, fill the boxes from the chosen grid row, and save a new or renamed
 * company. Each save checks the boxes first, shows any DbError and returns, leaving the text for
 * correction; a save that succeeds ends with cancel().
 */
#include "CompanyMaster.h"

#include "CompanyQueries.h"

#include <QLineEdit>

namespace {
const QString EnterCode = QStringLiteral("Please Enter Company Code");
const QString EnterName = QStringLiteral(" Please Enter Company Name");
const QString CodeExists = QStringLiteral("Depatrment Code Already Exist");
const QString Saved = QStringLiteral("Company Details Saved SuccessFully");
const QString PickForEdit = QStringLiteral("Please Select Company Code. From Grid");
// The box takes more than the table keeps; say so before the server refuses it.
constexpr int NameColumnLength = 25;
const QString NameTooLong = QStringLiteral("Company Name Can Not Be Longer Than %1 Characters").arg(NameColumnLength);

MasterWindow::Setup companySetup()
{
    MasterWindow::Setup s;
    s.title = QStringLiteral("Company Master");
    s.gridName = QStringLiteral("DataGrdUser");
    s.gridAccessibleName = QStringLiteral("Companies");
    s.firstOptionName = QStringLiteral("OptDeptCode");
    s.firstOptionCaption = QStringLiteral("Com Code");
    s.secondOptionName = QStringLiteral("optdeptname");
    s.secondOptionCaption = QStringLiteral("Com Name");
    s.searchBoxEnabled = false; // the list always holds every company
    s.searchButtonVisible = false;
    s.gridCaptions = {QStringLiteral("Dept. Code"), QStringLiteral("Dept. Name")};
    s.gridWidthsTwips = {700, 2000};
    return s;
}
} // namespace

CompanyMaster::CompanyMaster(QWidget *parent) : MasterWindow(companySetup(), parent)
{
    setObjectName(QStringLiteral("FrmCompany"));
    txtdeptcode = makeBox(this, "txtdeptcode", 3);
    txtdeptname = makeBox(this, "txtdeptname", 100);
    addField(QStringLiteral("Company Code"), txtdeptcode);
    addField(QStringLiteral("Company Name"), txtdeptname);
    finishSetup();
}

QWidget *CompanyMaster::codeBox() const
{
    return txtdeptcode;
}

ResultSet CompanyMaster::listRows(bool firstOption, const QString &typed)
{
    return CompanyQueries(conn()).list(firstOption, typed);
}

void CompanyMaster::Text_Clear()
{
    txtsearch->clear();
    txtdeptcode->clear();
    txtdeptname->clear();
}

void CompanyMaster::FILL_TEXT()
{
    // The grid row gives only the code; the company is read again by that code, so the boxes show
    // what the table holds now. When no row matches, the boxes keep what they held.
    ResultSet row = CompanyQueries(conn()).find(gridRows().text(QStringLiteral("CompanyCode")).trimmed());
    if (row.eof())
        return;
    txtdeptcode->setText(row.text(QStringLiteral("CompanyCode")));
    txtdeptname->setText(row.text(QStringLiteral("CompanyName")));
}

bool CompanyMaster::nameFits()
{
    // Counted after trimming, as it is saved: a 30-character name is refused, while 25 characters
    // with blanks around them pass.
    if (txtdeptname->text().trimmed().size() <= NameColumnLength)
        return true;
    info(NameTooLong);
    txtdeptname->setFocus();
    return false;
}

void CompanyMaster::saveNew()
{
    if (refuseEmpty(txtdeptcode, EnterCode))
        return;
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    if (!nameFits())
        return;
    try {
        CompanyQueries companies(conn());
        // The test compares what the insert will store.
        if (companies.exists(txtdeptcode->text().trimmed())) {
            info(CodeExists);
            return;
        }
        companies.insert(txtdeptcode->text().trimmed(), txtdeptname->text().trimmed());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    info(Saved);
    // Only a company that was added successfully is reported as saved before cancel().
    cancel();
}

void CompanyMaster::saveEdit()
{
    // An empty code box means no row was taken from the grid; the code only picks the row, and
    // only the name changes.
    if (txtdeptcode->text().isEmpty()) {
        info(PickForEdit);
        return;
    }
    if (refuseEmpty(txtdeptname, EnterName))
        return;
    if (!nameFits())
        return;
    try {
        // Renames without a saved message; the code is trimmed, as insert stored it.
        CompanyQueries(conn()).rename(txtdeptcode->text().trimmed(), txtdeptname->text().trimmed());
    } catch (const DbError &e) {
        op().showError(this, e);
        return;
    }
    cancel();
}
