// Draws the program's icon files for the hicolor theme with the routine the windows use:
// draw-icons OUTPUT-FOLDER writes frontgate.svg, frontgate-64.png and frontgate-128.png.
#include "DeskIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // A build machine has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw-icons OUTPUT-FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("frontgate.svg")));
    svg.setSize(QSize(48, 48));
    svg.setViewBox(QRectF(0, 0, 48, 48));
    svg.setTitle(QStringLiteral("Frontgate"));
    svg.setDescription(QStringLiteral("A visitor walking in"));
    QPainter vector;
    if (!vector.begin(&svg))
        return 1;
    paintProgramIcon(vector, 48);
    vector.end();

    for (const int side : {64, 128}) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintProgramIcon(p, side);
        p.end();
        if (!image.save(out.filePath(QStringLiteral("frontgate-%1.png").arg(side))))
            return 1;
    }
    return 0;
}
