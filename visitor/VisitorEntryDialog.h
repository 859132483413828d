#pragma once

#include "ExpectedVisits.h"
#include "Operator.h"
#include "ResultSet.h"
#include "VisitQueries.h"
#include "VisitStore.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The window in which the desk records an arriving visitor: whom the visitor comes to meet, who
// the visitor is, the in time, the photo; it saves the visit and offers the visitor pass.
class VisitorEntryDialog : public QDialog
{
    Q_OBJECT

public:
    enum class WindowMode { Idle, New, NewExisting, Edit };
    Q_ENUM(WindowMode)

    explicit VisitorEntryDialog(QWidget *parent = nullptr);

    WindowMode Mode = WindowMode::Idle;
    // While off, changes of the department and visitor-name boxes look nothing up.
    bool LookupArmed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void load();
    void DisableFields();
    void EnableFields();
    void ClearFields();
    void setFieldsEnabled(bool enabled);
    void busyButtons(bool keepNewExisting);

    void startNew();
    void startNewExisting();
    void startEdit();
    void cancel();
    [[nodiscard]] bool GetMax();
    // Loads the visit of SelectedVid; false when the window has been closed for want of a photo.
    [[nodiscard]] bool FILL_TEXT();

    void save();
    void saveNewVisit();
    void saveEditedVisit();
    bool refuseTypedFields(bool moveFocusToEmployee);
    bool refuseTooLong();
    bool refuse(const QString &text, Operator::Icon icon, QWidget *focus);
    // True when the visit may go on: no defaulter of that name, or the operator lets the visitor in.
    bool defaulter();
    // True when no visit of the same mobile or ID number is inside today, or the operator checks the
    // visitor in again all the same.
    bool checkInAgain(VisitQueries &visits, const VisitRow &visit);
    // Tells while the visitor is typed in whether the name, mobile or ID number is on the watch list.
    void showWatchHint();
    // The visit as typed, its times of the given day.
    VisitRow typedVisit(const QDate &day) const;
    void tellDayFull(const QDate &day);
    // Says why a visit was not stored; false when it was.
    bool tellNotStored(const StoreOutcome &outcome, const VisitRow &visit);
    PassRow passRowOf(const VisitRow &visit) const;
    void askToPrintPass(const PassRow &pass);
    void cmdprint(const PassRow &pass);

    void lookUpDepartments();
    // moveOn: the choice was made with Enter or a double-click, so the focus goes to the next box.
    void chooseDepartment(int row, bool moveOn = false);
    void lookUpEmployees();
    void chooseEmployee(int row, bool moveOn = false);
    void lookUpVisitors();
    void showVisitorAt(int row);
    void chooseVisitor(int row, bool moveOn = false);
    // The name list: today's expected visitors first, then the returning visitors.
    void chooseListedVisitor(int row, bool moveOn = false);
    void offerExpected(const QString &typed);
    // Fills whom to meet and who the visitor is from the expected visit; Save links the two.
    void chooseExpected(const ExpectedVisit &expected, bool moveOn);
    // A scanned invitation: the code and Enter typed into a box. False when the text is no code.
    bool takeScannedCode(QLineEdit *box);
    void forgetExpected();
    // Offers the employee the returning visitor met last time as the first entry of the employee list.
    bool offerLastMet(const ResultSet &latest);
    void hideLookups();
    // Lists the rows in the look-up list under the box, or hides it when there are none.
    void showLookup(QListWidget *list, ResultSet &rows, QWidget *under,
                    const std::function<QString(const QVector<QVariant> &)> &itemText);
    void placeList(QListWidget *list, QWidget *under);
    // The focus goes to the first empty box of whom to meet and who the visitor is, in filling order
    // after the given box; to the purpose when all of them are filled.
    void moveOnFrom(QWidget *box);
    // The command keys, each as "<key> <caption>".
    QStringList addShortcuts();

    void switchCamera();
    void capture();
    // A picture file the operator picks when no camera is connected; null when none was taken.
    QImage photoFromFile();
    void showPhotoBox();
    void setPhoto(const QImage &photo);

    QTabWidget *SSTab1;
    QGroupBox *fraContact;
    QGroupBox *fraVisitor;
    QGroupBox *fraPhoto;
    QLineEdit *txtemp;
    QLineEdit *txtdept;
    QListWidget *lstdept;
    QListWidget *lstemp;
    QComboBox *cbofloor;     // never shown: set by the department look-up and by loading a visit
    QLineEdit *txtextention; // never shown, likewise
    QLineEdit *txtvid;
    QDateEdit *dtpdate;
    QLineEdit *txtAccessCardNo;
    QLineEdit *txtvname;
    QListWidget *lstvname;
    QLineEdit *txtCompanyName;
    QLineEdit *txtvAddress;
    QLineEdit *txtvphone;
    QLineEdit *txtvintime;
    QLineEdit *txtvouttime;
    QComboBox *cbovpurpose;
    QLineEdit *txtMaterialDeclare;
    QComboBox *txtVisitorType; // a list, whatever its name says
    QLineEdit *txtvremarks;
    QComboBox *cmbIDType;         // never shown
    QLineEdit *txtIDNo;           // never shown
    QDateTimeEdit *dtpExpiryDate; // never shown: the moment the window opened
    QLabel *img1;
    QLabel *lblWatch;
    QWidget *ezVidCap1;
    QPushButton *Command1;
    QPushButton *cmdCapture;
    QPushButton *cmdNewExisting;
    QPushButton *CmdNew;
    QPushButton *CmdEdit;
    QPushButton *CmdSave;
    QPushButton *CmdCancel;
    QPushButton *CmdClose;

    ResultSet LoadedVisit;
    ResultSet DeptLookup;
    ResultSet NameLookup;
    ResultSet EmpLookup;
    QList<ExpectedVisit> m_arriving; // the expected visitors at the top of the name list
    QString m_expectedCode;          // the expected visit this visit is its arrival of
    QLabel *lblExpectedLink;
    QImage m_photo;
    bool m_photoTaken = false; // the photo was captured here, not loaded with the visit
    bool m_capturing = false;  // a capture waits for the camera: the window takes no command
};
