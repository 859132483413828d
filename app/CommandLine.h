#pragma once

#include <QString>

// The version of this build, from the project's version in CMakeLists.txt.
QString programVersion();

// What "frontgate --version" prints.
QString versionText();

// What "frontgate --help" prints: the options, and which program folder this account uses and why.
// Needs a QCoreApplication (for the executable's folder), never a display.
QString helpText();
