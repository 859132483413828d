// Ends the program the way the exit command does, holding what a running desk holds: the
// single-copy lock, an open shared connection and the mail sender's thread with its own. Run by
// tst_shell.
#include "AppState.h"
#include "MailSender.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "SingleInstance.h"
#include "WidgetOperator.h"

#include <QApplication>
#include <QEventLoop>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The settings are read before any connection exists, as at a real start.
    appState().DataBaseName = QStringLiteral("Probe");
    Schema::createEmbeddedDatabase(embeddedDatabasePath(appState().DataBaseName), Schema::Seed::Nothing);
    if (!OpenConnection())
        return 2;
    const auto lock = claimSingleInstance();
    if (!lock)
        return 3;
    MailSender sender(ConnectionTarget::fromConnectionString(sharedConnectionString(), appState().DataBaseName));
    QEventLoop firstLook;
    QObject::connect(&sender, &MailSender::waitingChanged, &firstLook, &QEventLoop::quit);
    firstLook.exec();
    WidgetOperator().endProgram(0);
    return 4;
}
