#pragma once

#include "ResultSet.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Records when a visitor leaves: the visit is found with the visitor search or by scanning the
// pass, shown, and its out time stored. Nothing else of the visit is changed here.
class VisitorOutDialog : public QDialog
{
    Q_OBJECT

public:
    enum class WindowMode { Idle, Search };
    Q_ENUM(WindowMode)

    explicit VisitorOutDialog(QWidget *parent = nullptr);

    WindowMode Mode = WindowMode::Idle;
    bool LookupArmed = false; // the window looks nothing up; kept off while it loads a visit

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void load();
    void disableShownOnly();
    void search();
    // A visitor ID typed by a barcode scanner, with Enter, while no box had the focus.
    void pickScanned(const QString &vid);
    void FILL_TEXT();
    void save();
    void cancel();

    QTabWidget *SSTab1;
    QLineEdit *txtemp;
    QLineEdit *txtdept;
    QComboBox *cbofloor;     // never shown
    QLineEdit *txtextention; // never shown
    QLineEdit *txtvid;
    QDateEdit *dtpdate;
    QLineEdit *txtAccessCardNo;
    QLineEdit *txtvname;
    QLineEdit *txtvAddress;
    QLineEdit *txtvphone;
    QLineEdit *txtvintime;
    QLineEdit *txtvouttime; // the stored out time, if any
    QComboBox *cbovpurpose;
    QLineEdit *txtMaterialDeclare;
    QLineEdit *txtVisitorType;
    QLineEdit *txtvremarks;
    QDateEdit *dtpOut;
    QLineEdit *txtvouttimeOri; // the out time to store
    QPushButton *CmdSearch;
    QPushButton *CmdSave;
    QPushButton *CmdCancel;
    QPushButton *CmdClose;

    ResultSet LoadedVisit;
    QString m_scanned; // what the scanner has typed so far
};
