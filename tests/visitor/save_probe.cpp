// One desk saving new visits through the visitor entry window as fast as it can: run by tst_race.
// Arguments: desk number, number of visits. The database settings come from the environment.
// Prints "<vid>\t<visitor name>" for every visit the window stored; exits non-zero when a save fails.
#include "AppState.h"
#include "ScriptedOperator.h"
#include "VisitorEntryDialog.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

using namespace drive;

namespace {
const QString kAskPrint = QStringLiteral("Do You Want To Take Print This ID...");
const QRegularExpression
    kIdTaken(QStringLiteral("^This ID was taken by another desk; the visit is saved as (\\S+)\\.$"));

// The picture of one desk's visit; tst_race reads it back the same way.
QImage pictureOf(int desk, int visit)
{
    static const QColor palette[] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {230, 160, 20}, {150, 30, 180}};
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(palette[(desk - 1) % 5]);
    // The visit number in ten bits along the bottom, blocks large enough to survive JPEG.
    for (int bit = 0; bit < 10; ++bit)
        for (int y = 80; y < 120; ++y)
            for (int x = bit * 16; x < bit * 16 + 16; ++x)
                picture.setPixel(x, y, (visit >> bit) & 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "save_probe: %s\n", qPrintable(why));
    std::exit(1);
}

void press(QWidget *window, const char *name)
{
    auto *b = child<QPushButton>(window, name);
    if (!b->isEnabled() || !b->isVisible())
        fail(QStringLiteral("%1 cannot be clicked").arg(QLatin1String(name)));
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        fail(QStringLiteral("usage: save_probe <desk> <visits>"));
    const int desk = QString::fromLocal8Bit(argv[1]).toInt();
    const int visits = QString::fromLocal8Bit(argv[2]).toInt();

    ScriptedOperator oper;
    setOperator(&oper);
    AppState &s = appState();
    s.DsnName = qEnvironmentVariable("FRONTGATE_PROBE_DSN");
    s.UserId = qEnvironmentVariable("FRONTGATE_PROBE_UID");
    s.DbPassword = qEnvironmentVariable("FRONTGATE_PROBE_PWD");
    s.DataBaseName = qEnvironmentVariable("FRONTGATE_PROBE_DATABASE");
    if (!OpenConnection())
        fail(QStringLiteral("no connection: ") + oper.lastText());

    VisitorEntryDialog w;
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        fail(QStringLiteral("the window never became active"));

    for (int visit = 1; visit <= visits; ++visit) {
        oper.clear();
        const QString name = QStringLiteral("Desk%1 Visitor %2").arg(desk).arg(visit);
        press(&w, "CmdNew");
        type(&w, "txtemp", QStringLiteral("Rahul Verma"));
        type(&w, "txtdept", QStringLiteral("Accounts"));
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Return);
        type(&w, "txtvname", name);
        auto *in = child<QLineEdit>(&w, "txtvintime");
        in->setFocus();
        in->selectAll();
        QTest::keyClick(in, Qt::Key_Delete);
        in->home(false);
        QTest::keyClicks(in, QStringLiteral("0930"));
        oper.scriptedCamera().frame = pictureOf(desk, visit);
        press(&w, "cmdCapture");
        QString vid = text(&w, "txtvid");
        oper.queueAnswer(Operator::Answer::No);
        press(&w, "CmdSave");

        // A stored visit ends with the print question, after the moved-ID notice when there was one.
        const QStringList shown = oper.texts();
        if (shown.isEmpty() || shown.last() != kAskPrint || shown.size() > 2
            || w.Mode != VisitorEntryDialog::WindowMode::Idle)
            fail(QStringLiteral("%1 not stored: %2").arg(name, shown.join(QStringLiteral(" | "))));
        if (shown.size() == 2) {
            const QRegularExpressionMatch moved = kIdTaken.match(shown.first());
            if (!moved.hasMatch())
                fail(QStringLiteral("%1: unexpected message %2").arg(name, shown.first()));
            vid = moved.captured(1);
        }
        std::printf("%s\t%s\n", qPrintable(vid), qPrintable(name));
        std::fflush(stdout);
    }
    return 0;
}
