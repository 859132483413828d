#pragma once

#include "Dialect.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Attaches a database file under the name of the settings. On SQL Server the server attaches
// the file; on the embedded database the picked file is checked and copied into DataBase/.
class AttachDatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    AttachDatabaseDialog(QWidget *parent, Dialect::Kind kind);

private:
    void buildWindow();
    void browse();
    void attach();
    bool attachOnServer(const QString &name, const QString &location);
    bool attachEmbedded(const QString &name, const QString &location);
    void CreateDeviceTables();

    Dialect::Kind m_kind;
    QString m_attachedFile;
    QLineEdit *txtserverName;
    QLineEdit *txtuserId;
    QLineEdit *txtPassword;
    QLineEdit *txtDatabases;
    QLineEdit *txtLocation;
    QPushButton *Browse;
    QPushButton *cmdOK;
    QPushButton *cmdClose;
};
