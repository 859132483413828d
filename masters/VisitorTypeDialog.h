#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QPushButton;
class QTreeWidget;

// The list of visitor types: types are added one at a time and removed by ticking them.
class VisitorTypeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VisitorTypeDialog(QWidget *parent = nullptr);

    void Fill_List();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void add();
    void removeTicked();

    QTreeWidget *LvwType;
    QLineEdit *Text1;
    QSpinBox *spnValidHours; // 0: to the end of the visit's day
    QPushButton *cmdAdd;
    QPushButton *cmdRemove;
    QPushButton *CmdClose;
};
