/*
 * Builds the texts that the --version and --help options print. The version is the
 * FRONTGATE_VERSION macro, fixed when the program is built. The help text adds the program folder
 * this account would use, as chosen by programFolderChoice, and a phrase from sourceText saying
 * which rule picked it.
 */
#include "CommandLine.h"

#include "ProgramFolder.h"

#include <QDir>

namespace {

// Turns the rule that picked the program folder into the words printed in brackets after its path
// in the help text.
QString sourceText(ProgramFolderSource source)
{
    switch (source) {
    case ProgramFolderSource::Environment: return QStringLiteral("named by FRONTGATE_HOME");
    case ProgramFolderSource::Executable: return QStringLiteral("the executable's own folder");
    case ProgramFolderSource::Site: return QStringLiteral("named in ") + siteProgramFolderFile();
    case ProgramFolderSource::User: return QStringLiteral("this account's own");
    }
    // Reached only for a value that none of the four cases names; the brackets then stay empty.
    return {};
}

} // namespace

QString programVersion()
{
    return QStringLiteral(FRONTGATE_VERSION);
}

QString versionText()
{
    return QStringLiteral("frontgate ") + programVersion() + QLatin1Char('\n');
}

QString helpText()
{
    const ProgramFolderChoice folder = programFolderChoice();
    // A single arg call fills %1, %2 and %3 in one pass, so a percent sign and digit inside the
    // folder path is printed as it stands instead of being replaced again.
    return QStringLiteral("Usage: frontgate [--prepare-demo | --store-photos | --version | --help]\n"
                          "\n"
                          "Frontgate, the visitor desk: records who comes to meet whom, prints the visitor\n"
                          "pass, records the time out and warns about visitors on the watch list.\n"
                          "\n"
                          "  --prepare-demo  lay out the program folder with the demo data (user Admin,\n"
                          "                  password admin) where it is missing, then end\n"
                          "  --store-photos  store the photos of Photo/ in the database of Config.ini, for\n"
                          "                  the visits that have none stored there yet, then end\n"
                          "  --version       print the version, then end\n"
                          "  --help          print this text, then end\n"
                          "\n"
                          "The program folder is the folder named by FRONTGATE_HOME; else the executable's\n"
                          "folder when it is writable and not the installed bin folder; else the folder\n"
                          "named in %1; else $XDG_DATA_HOME/frontgate\n"
                          "(normally ~/.local/share/frontgate).\n"
                          "\n"
                          "Program folder: %2 (%3)\n")
        .arg(siteProgramFolderFile(), QDir::toNativeSeparators(folder.path), sourceText(folder.source));
}
