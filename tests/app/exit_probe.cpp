// Ends the program the way the exit command does, holding what a running desk holds: the
// single-copy lock and an open shared connection. Run by tst_shell.
#include "AppState.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "SingleInstance.h"
#include "WidgetOperator.h"

#include <QApplication>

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
    WidgetOperator().endProgram(0);
    return 4;
}
