#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// The site's retention of visitors' personal details: how many days a visit keeps them, and the
// command that clears those of the visits past that now. For users with the User right.
class RetentionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RetentionDialog(QWidget *parent = nullptr);

    // Clears the visits due, with a progress window whose Stop ends the run after the batch in hand;
    // tells the operator what was done (unless quiet and nothing was). Gives the visits cleared, or -1
    // when the run failed (told).
    static int runWithProgress(QWidget *parent, const QDate &firstKept, int expected, bool quiet = false);

    // The check after login: once a day for the whole site, on the one desk that claims the day, the
    // run starts without a question when retention is on. Failures are told; the desk goes on.
    static void runDailyCheck(QWidget *parent, const QDate &today);

    QSpinBox *spnKeepDays = nullptr;
    QLabel *lblKeepDays = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdRun = nullptr;
    QPushButton *cmdClose = nullptr;

private:
    void save();
    void clearNow();
};
