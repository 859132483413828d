#pragma once

#include "ResultSet.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows, one at a time, the watch-list records of the visitor now at the desk, so that the
// operator can judge whether it is the same person. Nothing is written to the database.
class DefaulterViewerDialog : public QDialog
{
    Q_OBJECT

public:
    // name, address and phone: the visitor's boxes of the entry window, as they stand. With an ID number
    // (empty or not), the visits that match by any watch-list key are listed and the first is shown.
    DefaulterViewerDialog(QWidget *parent, const QString &name, const QString &address, const QString &phone,
                          const std::optional<QString> &idNumber = std::nullopt);

private:
    void filltext();
    void moveNext();
    void movePrevious();
    void enableMoves();
    void clearPhoto();
    void showPhotoOf(const QString &vid);

    QLineEdit *txtvid;
    QLineEdit *txtvname;
    QLineEdit *txtvaddress;
    QLineEdit *txtvdate;
    QLineEdit *txtemp;
    QLineEdit *txtremarks;
    QLabel *img1;
    QLabel *lblview;
    QPushButton *cmdMovenext;
    QPushButton *cmdMoveprevious;
    QPushButton *cmdclose;
    ResultSet m_records;
};
