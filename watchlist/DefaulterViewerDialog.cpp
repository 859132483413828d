/*
 * Shows, one at a time, the visits flagged "Y" on the watch list that match a visitor being
 * entered. When no ID number is given the match is by visitor name; otherwise the name, mobile
 * number and ID number are also matched through their watch keys. The constructor runs the query
 * and fills the boxes from the first record only when it matches. moveNext and movePrevious then
 * step through the set, each clearing the photo, refilling the boxes and deciding again which
 * moves are open. Every photo shown is also copied to CurrentVisitor.jpg in the shared image
 * folder.
 */
#include "DefaulterViewerDialog.h"

#include "AppState.h"
#include "DefaulterQueries.h"
#include "Operator.h"
#include "ProgramFolder.h"
#include "VisitPhotos.h"
#include "WidgetHelpers.h"

#include <QBoxLayout>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
const QString Title = QStringLiteral("Defaulter View");
const QString PositionText = QStringLiteral("%1 Of %2 Defaulter Records");
// The visit date as the desk's date pickers show it.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

QLineEdit *makeDisplayBox(QWidget *parent, const char *name)
{
    QLineEdit *box = makeBox(parent, name);
    // Disabled rather than read-only, so the boxes take no focus and the keyboard moves only
    // between the buttons.
    box->setEnabled(false);
    box->setMinimumWidth(260);
    return box;
}

// A null field never matches what was typed, not even an empty box.
bool sameText(const ResultSet &record, const QString &column, const QString &typed)
{
    return !record.isNull(column) && record.text(column) == typed;
}

// A null field leaves its box as it was.
void copyField(QLineEdit *box, const ResultSet &record, const QString &column)
{
    if (!record.isNull(column))
        box->setText(record.text(column));
}

// Puts a copy of source in place of target. A copy that cannot be made leaves target as it was,
// and the window carries on without a word: the viewer only looks.
void copyOver(const QString &source, const QString &target)
{
    // QFile::copy refuses to overwrite an existing file, so the old target is removed first; a
    // missing source keeps the old target.
    if (!QFile::exists(source))
        return;
    QFile::remove(target);
    QFile::copy(source, target);
}
} // namespace

DefaulterViewerDialog::DefaulterViewerDialog(QWidget *parent, const QString &name, const QString &address,
                                             const QString &phone, const std::optional<QString> &idNumber)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDefaulterView"));
    setWindowTitle(Title);
    setFixedDialogFlags(this);

    txtvid = makeDisplayBox(this, "txtvid");
    txtvname = makeDisplayBox(this, "txtvname");
    txtvaddress = makeDisplayBox(this, "txtvaddress");
    txtvdate = makeDisplayBox(this, "txtvdate");
    txtemp = makeDisplayBox(this, "txtemp");
    txtremarks = makeDisplayBox(this, "txtremarks");
    auto *fields = new QFormLayout;
    addLabelledRow(fields, nullptr, QStringLiteral("Visitor Id"), txtvid);
    addLabelledRow(fields, nullptr, QStringLiteral("Visitor Name"), txtvname);
    addLabelledRow(fields, nullptr, QStringLiteral("Visitor Address"), txtvaddress);
    addLabelledRow(fields, nullptr, QStringLiteral("Visit Date"), txtvdate);
    addLabelledRow(fields, nullptr, QStringLiteral("EmpName"), txtemp);
    addLabelledRow(fields, nullptr, QStringLiteral("Remarks"), txtremarks);

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setAccessibleName(QStringLiteral("Visitor photo"));
    img1->setFrameShape(QFrame::Box);
    img1->setFixedSize(180, 200);
    img1->setScaledContents(true);

    lblview = new QLabel(this);
    lblview->setObjectName(QStringLiteral("lblview"));
    QFont font = lblview->font();
    font.setBold(true);
    font.setUnderline(true);
    lblview->setFont(font);
    QPalette palette = lblview->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblview->setPalette(palette);

    cmdMovenext = makeButton(this, "cmdMovenext", QStringLiteral("Move Next"));
    cmdMoveprevious = makeButton(this, "cmdMoveprevious", QStringLiteral("Move Previous"));
    cmdclose = makeButton(this, "cmdclose", QStringLiteral("Close"));
    connect(cmdMovenext, &QPushButton::clicked, this, &DefaulterViewerDialog::moveNext);
    connect(cmdMoveprevious, &QPushButton::clicked, this, &DefaulterViewerDialog::movePrevious);
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::reject);

    auto *record = new QHBoxLayout;
    record->addLayout(fields, 1);
    record->addWidget(img1, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdMovenext, cmdMoveprevious, cmdclose})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addWidget(lblview);
    root->addLayout(record);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cmdMovenext, cmdMoveprevious);
    setTabOrder(cmdMoveprevious, cmdclose);

    clearPhoto();
    try {
        DefaulterQueries listed(*appState().Conn);
        // With an ID number the wider key search runs; without one, the name search.
        m_records = idNumber ? listed.recordsMatching(name, phone, *idNumber) : listed.recordsNamed(name);
    } catch (const DbError &e) {
        // After a failure the set is empty, so nothing is filled and the window opens blank.
        m_records = ResultSet();
        op().showError(this, e);
    }
    m_records.moveFirst();
    // The name test is exact, capitals included, although the statement found the name without regard to
    // them. Visits found by their keys matched already.
    if (!m_records.eof()
        && (idNumber || sameText(m_records, QStringLiteral("vname"), name)
            || sameText(m_records, QStringLiteral("vaddress"), address)
            || sameText(m_records, QStringLiteral("phoneno"), phone)))
        filltext();
    // Runs whether or not the first record was shown.
    enableMoves();
}

void DefaulterViewerDialog::filltext()
{
    // Position and count are the record's place and the set's size, so the second of five reads "2
    // Of 5 Defaulter Records".
    lblview->setText(PositionText.arg(m_records.absolutePosition()).arg(m_records.recordCount()));
    txtvid->setText(m_records.text(QStringLiteral("vid")));
    showPhotoOf(m_records.text(QStringLiteral("vid")).trimmed());
    copyField(txtvname, m_records, QStringLiteral("vname"));
    copyField(txtvaddress, m_records, QStringLiteral("vaddress"));
    if (!m_records.isNull(QStringLiteral("ddate")))
        txtvdate->setText(m_records.date(QStringLiteral("ddate")).toString(DateFormat));
    // The employee master's name where the visit names one of its employees, else the name typed at the desk.
    copyField(txtemp, m_records,
              m_records.isNull(QStringLiteral("empname")) ? QStringLiteral("EmployeeName") : QStringLiteral("empname"));
    copyField(txtremarks, m_records, QStringLiteral("remarks"));
}

void DefaulterViewerDialog::showPhotoOf(const QString &vid)
{
    // The folder serves only CurrentVisitor.jpg and dummy.jpg; the photo's own path comes from
    // VisitPhotos.
    const QString folder = sharedImageFolder() + QLatin1Char('/');
    const QString photo = VisitPhotos::sharedPath(vid);
    const QString current = folder + QStringLiteral("CurrentVisitor.jpg");
    // A shared file that exists but cannot be read leaves the box empty, yet it is still copied
    // over CurrentVisitor.jpg.
    if (QFile::exists(photo)) {
        const QPixmap picture(photo);
        if (!picture.isNull())
            img1->setPixmap(picture);
        copyOver(photo, current);
    } else {
        // Without a shared file, CurrentVisitor.jpg gets dummy.jpg even when a photo from the
        // database is shown below.
        copyOver(folder + QStringLiteral("dummy.jpg"), current);
        // No shared file: the database's copy, which every desk has.
        const QImage stored = VisitPhotos::load(*appState().Conn, vid);
        if (!stored.isNull())
            img1->setPixmap(QPixmap::fromImage(stored));
    }
}

void DefaulterViewerDialog::clearPhoto()
{
    img1->clear();
}

void DefaulterViewerDialog::moveNext()
{
    // Cleared first because showPhotoOf leaves the box alone when no photo exists, which would
    // keep the previous record's face.
    clearPhoto();
    m_records.moveNext();
    // Past the last record nothing is filled, and the boxes keep the last record's text.
    if (!m_records.eof())
        filltext();
    enableMoves();
}

void DefaulterViewerDialog::movePrevious()
{
    clearPhoto();
    // Before the first record nothing is filled, and the boxes keep the first record's text.
    m_records.movePrevious();
    if (!m_records.bof())
        filltext();
    enableMoves();
}

void DefaulterViewerDialog::enableMoves()
{
    // With three records, position 1 opens only Next, 2 opens both and 3 opens only Previous;
    // position 0 shuts both.
    const int position = m_records.absolutePosition(); // 0 when no record is current
    cmdMovenext->setEnabled(position > 0 && position < m_records.recordCount());
    cmdMoveprevious->setEnabled(position > 1);
}
