#include "AppState.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Frontgate"));
    window.show();
    return app.exec();
}
