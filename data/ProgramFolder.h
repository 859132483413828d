#pragma once

#include <QString>

// The folder that holds Config.ini, Photo/, Report/, DataBase/ and Report.xls: the
// executable's folder, or FRONTGATE_HOME when it is set.
QString programFolder();

// Path of a file or folder inside the program folder.
QString programPath(const QString &relative);

// The shared image folder of the watch list's photos: FRONTGATE_SHARED_IMAGES when it is set,
// otherwise VisitorsImage/ in the program folder.
QString sharedImageFolder();

// The embedded database file for a database name.
QString embeddedDatabasePath(const QString &dataBaseName);
