#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The login window: checks the user against tblUser and holds the connection settings
// of Config.ini in a panel that unfolds for the access text.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget *parent = nullptr);

    // Window heights in twips (15 to a pixel), folded and unfolded.
    static constexpr int kFoldedTwips = 3675;
    static constexpr int kUnfoldedTwips = 6525;
    static constexpr int kWidthTwips = 7200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void readConfig();
    bool writeConfig();
    void takeBoxesAsSettings();
    void applyLoginTypePosition(int position);
    void toggleSettings();
    void setHeightTwips(int twips);
    void attemptLogin();

    QLineEdit *txtUser;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdSetting;
    QGroupBox *fraSetting;
    QLineEdit *txtDSN;
    QLineEdit *txtServerName;
    QLineEdit *txtuserId;
    QLineEdit *txtgPassword;
    QLineEdit *txtDataBase;
    QComboBox *cmbLoginType;
};
