#pragma once

#include <QString>

// Lays out a program folder for a desk on the embedded database: Photo/, Report/,
// DataBase/, a Config.ini for the embedded database when none exists, and the demo
// database when its file is missing. Gives an empty text on success, else what failed.
QString prepareDemoFolder();

// The database name a fresh installation uses.
QString defaultDataBaseName();
