#include "AppState.h"
#include "ProgramSetup.h"

#include <QApplication>
#include <QLabel>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--prepare-demo"))) {
        const QString failure = prepareDemoFolder();
        if (!failure.isEmpty()) {
            QTextStream(stderr) << failure << Qt::endl;
            return 1;
        }
        return 0;
    }
    QLabel window(QStringLiteral("Frontgate"));
    window.show();
    return app.exec();
}
