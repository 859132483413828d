#pragma once

class QWidget;

// Checks that the database named in the settings exists, offering to attach a database file
// when it does not. False when the program has been ended (the check failed or the operator
// cancelled): the caller must stop at once.
[[nodiscard]] bool EnsureDatabase(QWidget *parent);
