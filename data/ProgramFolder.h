#pragma once

#include <QString>

// Where the program folder comes from, in the order the places are tried.
enum class ProgramFolderSource {
    Environment, // FRONTGATE_HOME
    Executable,  // the executable's own folder: a build, or a copy the account may write to
    Site,        // the shared folder named in /etc/frontgate/frontgate.conf
    User,        // $XDG_DATA_HOME/frontgate, normally ~/.local/share/frontgate
};

struct ProgramFolderChoice
{
    QString path;
    ProgramFolderSource source;
};

// What the choice looks at. programFolderPlaces() reads them from this process; tests fill their own.
struct ProgramFolderPlaces
{
    QString homeVariable; // FRONTGATE_HOME
    QString executableFolder;
    bool executableFolderUsable = false; // see executableFolderUsable()
    QString siteFile;                    // /etc/frontgate/frontgate.conf
    QString xdgDataHome;                 // XDG_DATA_HOME
    QString userHome;                    // HOME
};

// The file in which a site names one program folder for every account.
QString siteProgramFolderFile();

// The folder a site file names: its first line that is neither blank nor a "#" comment, when that
// is an absolute path; otherwise empty (the file is missing, unreadable or names nothing usable).
QString siteProgramFolder(const QString &siteFile);

// Whether the executable's folder can be the program folder: it must be writable, and not the folder
// the package installs the program into, which root could write to but must not fill with desk files.
bool executableFolderUsable(const QString &folder, const QString &installedBinFolder);

ProgramFolderPlaces programFolderPlaces();
ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces &places);

// The folder that holds Config.ini, Photo/, Report/, DataBase/ and Report.xls, and why it is that one.
ProgramFolderChoice programFolderChoice();
QString programFolder();

// Path of a file or folder inside the program folder.
QString programPath(const QString &relative);

// A file that ships with the program (the pass layout, the demo data): from the installed shared
// folder (share/frontgate beside the executable's bin folder) when it is there, else the copy built
// into the program.
QString sharedDataFile(const QString &name);

// The shared image folder of the watch list's photos: FRONTGATE_SHARED_IMAGES when it is set,
// otherwise VisitorsImage/ in the program folder.
QString sharedImageFolder();

// The embedded database file for a database name.
QString embeddedDatabasePath(const QString &dataBaseName);

// This desk's name, as other desks see it beside the visits it stored: FRONTGATE_DESK when it is set
// (for example "Main gate"), otherwise the machine's host name.
QString deskName();

// Whether a database name can name the embedded database: a file name in DataBase/ and nothing else,
// so that Config.ini can never lead the desk to a file elsewhere (no separators, no leading dot, no
// control characters).
bool embeddedDatabaseNameUsable(const QString &dataBaseName);
