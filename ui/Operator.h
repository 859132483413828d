#pragma once

#include <QString>

class Camera;
class DbError;
class QDialog;
class QWidget;

// Everything a window says to or asks of the operator goes through here, so that tests can
// script the answers and read back what was shown, word for word.
class Operator
{
public:
    enum class Icon { None, Information, Critical, Question, Warning };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    static const QString &title(); // "KV Visitors Management System"

    // What kind of message it is, in words, for those who cannot see its icon (a screen reader reads
    // it as the box's description): "Question" for one that asks Yes or No, otherwise its icon's
    // kind; a box without an icon informs.
    static QString kindOf(Icon icon, Buttons buttons);

    virtual ~Operator() = default;

    virtual Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons) = 0;

    // Runs a window modally and gives its result code.
    virtual int runModal(QDialog *dialog) = 0;

    // Shows a file-open dialog; an empty result means the operator cancelled.
    virtual QString pickFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) = 0;

    // Shows a "save as" dialog that starts at suggested (a folder and file name); an empty result
    // means the operator cancelled.
    virtual QString pickSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter) = 0;

    // The camera at the desk.
    virtual Camera &camera() = 0;

    // Opens a file in the program the system gives its kind (a workbook in the spreadsheet program).
    virtual void openDocument(const QString &path) = 0;

    // Ends the program at once. The caller returns right after: in tests the process goes on.
    virtual void endProgram(int exitCode) = 0;

    // Conveniences over message().
    void inform(QWidget *parent, const QString &text, Icon icon = Icon::Information)
    {
        message(parent, text, icon, Buttons::Ok);
    }
    bool askYesNo(QWidget *parent, const QString &text, Icon icon = Icon::Question)
    {
        return message(parent, text, icon, Buttons::YesNo) == Answer::Yes;
    }
    // A refused or failed statement: the server's own description, information icon.
    void showError(QWidget *parent, const DbError &error);
};

// The operator of this run. Set once at start-up (the real one) or by each test.
Operator &op();
void setOperator(Operator *implementation);
