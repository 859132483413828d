#pragma once

#include "Schema.h"

#include <QString>

// Lays out the program folder for a desk on the embedded database: Photo/, Report/ with the pass
// layout, DataBase/, a Config.ini for the embedded database when none exists, and the database
// with the given seed when its file is missing. Creates only what is missing. Gives an empty text
// on success, else what failed.
QString prepareProgramFolder(Schema::Seed seed);

// The layout of "frontgate --prepare-demo": the database with the demo data.
QString prepareDemoFolder();

// At a start from an installed program: a program folder of the site's or of the account's own is
// laid out on first use, its database holding only Admin, who chooses a password at the first login.
// Folders named by FRONTGATE_HOME or beside the executable are left as they are. Same result as above.
QString prepareInstalledFolder();

// The database name a fresh installation uses.
QString defaultDataBaseName();
