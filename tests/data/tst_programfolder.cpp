/*
 * Checks chooseProgramFolder against a table of places: a home variable, an executable folder with
 * a usable flag, a site file written into a scratch folder, XDG_DATA_HOME and a user home. Each
 * row checks both the path chosen and the source reported for it. A second table checks
 * executableFolderUsable on real folders and on a symbolic link made in the same scratch folder.
 * The scratch folder lives as long as the test object, and each row rewrites the one site file in
 * it.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which folder is the program folder: FRONTGATE_HOME, the executable's folder, the site's file, the
// account's own data folder, in that order.
class TestProgramFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;

    // A site file with the given text; a null text is no file at all.
    QString siteFile(const QByteArray &text)
    {
        // Every row reuses this one path. Removing it first means a row with a null text truly has
        // no file, rather than the file left by the row before.
        const QString path = m_scratch.filePath(QStringLiteral("frontgate.conf"));
        QFile::remove(path);
        // QByteArray() is null but QByteArray("") is not, so the "empty site file" row still gets
        // a file, one with no lines.
        if (!text.isNull()) {
            QFile file(path);
            // A short write would leave a cut-off site file and a row that tests something other
            // than what it says, so the whole run stops instead.
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                qFatal("cannot write the site file");
        }
        // The path is returned even when no file was written, so the chooser is handed the path of
        // a missing file, as the "no site file" rows need.
        return path;
    }

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QString>("homeVariable");
        QTest::addColumn<bool>("executableUsable");
        QTest::addColumn<QByteArray>("site");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("source");

        // The sources are carried as ints, so one plain int column holds them and the comparison
        // below compares ints.
        const int environment = int(ProgramFolderSource::Environment);
        const int executable = int(ProgramFolderSource::Executable);
        const int siteSource = int(ProgramFolderSource::Site);
        const int user = int(ProgramFolderSource::User);
        const QByteArray noFile;
        const QString xdg = QStringLiteral("/xdg/data");

        // Columns in order: home variable, executable folder usable, site file text,
        // XDG_DATA_HOME, expected path, expected source.
        QTest::newRow("FRONTGATE_HOME before all")
            << "/desk/home" << true << QByteArray("/srv/gate\n") << xdg << "/desk/home" << environment;
        QTest::newRow("writable executable folder") << "" << true << QByteArray("/srv/gate\n") << xdg << "/opt/fg/bin"
                                                    << executable;
        QTest::newRow("site file") << "" << false << QByteArray("/srv/gate\n") << xdg << "/srv/gate" << siteSource;
        // Traced: the comment line and the blank line are skipped, and "   /srv/gate desk/  \r"
        // loses its outer blanks, its CR and its trailing slash but keeps the inner blank, giving
        // "/srv/gate desk". The later "/other" line is never used.
        QTest::newRow("site file: comments, blanks and CRLF first")
            << "" << false << QByteArray("# the shared desk\r\n\r\n   /srv/gate desk/  \r\n/other\r\n") << xdg
            << "/srv/gate desk" << siteSource;
        QTest::newRow("site file without a newline") << "" << false << QByteArray("/srv/gate") << xdg << "/srv/gate"
                                                     << siteSource;
        // The user folder is XDG_DATA_HOME with "/frontgate" appended, so "/xdg/data" gives
        // "/xdg/data/frontgate".
        QTest::newRow("no site file: XDG_DATA_HOME") << "" << false << noFile << xdg << "/xdg/data/frontgate" << user;
        // Without XDG_DATA_HOME, the user home gets "/.local/share/frontgate":
        // "/home/desk/.local/share/frontgate".
        QTest::newRow("no site file, no XDG_DATA_HOME")
            << "" << false << noFile << "" << "/home/desk/.local/share/frontgate" << user;
        QTest::newRow("relative XDG_DATA_HOME is ignored")
            << "" << false << noFile << "data" << "/home/desk/.local/share/frontgate" << user;
        // A site file that yields no absolute folder counts the same as no site file, and the
        // choice falls through to the user folder.
        QTest::newRow("empty site file") << "" << false << QByteArray("") << xdg << "/xdg/data/frontgate" << user;
        QTest::newRow("site file of comments only")
            << "" << false << QByteArray("# /srv/gate\n\n") << xdg << "/xdg/data/frontgate" << user;
        QTest::newRow("site file naming a relative folder")
            << "" << false << QByteArray("gate\n") << xdg << "/xdg/data/frontgate" << user;
    }
    void choice()
    {
        QFETCH(QString, homeVariable);
        QFETCH(bool, executableUsable);
        QFETCH(QByteArray, site);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        QFETCH(int, source);
        // Without a valid scratch folder, siteFile would hand the chooser a path in no real
        // folder.
        QVERIFY(m_scratch.isValid());

        ProgramFolderPlaces places;
        places.homeVariable = homeVariable;
        // The executable folder is fixed; only its usable flag changes from row to row, so rows
        // can tell that folder apart from the others.
        places.executableFolder = QStringLiteral("/opt/fg/bin");
        places.executableFolderUsable = executableUsable;
        places.siteFile = siteFile(site);
        places.xdgDataHome = xdgDataHome;
        places.userHome = QStringLiteral("/home/desk");

        const ProgramFolderChoice choice = chooseProgramFolder(places);
        QCOMPARE(choice.path, expected);
        QCOMPARE(int(choice.source), source);
    }

    // The installed bin folder is never the program folder, also where root may write to it and
    // where it is reached through a link.
    void executableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("usable");

        // Both folders are made inside the scratch folder; "usr-bin" is a symbolic link to "bin".
        const QString bin = m_scratch.filePath(QStringLiteral("bin"));
        const QString link = m_scratch.filePath(QStringLiteral("usr-bin"));
        QDir().mkpath(bin);
        QFile::link(bin, link);
        QTest::newRow("writable, elsewhere") << bin << "/nowhere/bin" << true;
        QTest::newRow("writable, the installed folder") << bin << bin << false;
        // The two link rows name the installed folder from either side of the link, so the check
        // has to resolve links on both arguments.
        QTest::newRow("the installed folder through a link") << link << bin << false;
        QTest::newRow("the installed folder named through a link") << bin << link << false;
        // "gone" is never created, so a missing folder is expected to be unusable.
        QTest::newRow("missing") << m_scratch.filePath(QStringLiteral("gone")) << "/nowhere/bin" << false;
    }
    void executableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, installed);
        QFETCH(bool, usable);
        QCOMPARE(executableFolderUsable(folder, installed), usable);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
