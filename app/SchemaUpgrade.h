#pragma once

class QWidget;

// Brings the database behind the shared connection up to the current tables and gives the
// user "Admin" every right. A step that was already done is passed over silently; any other
// failure is shown and the next step runs. Then the look-up indexes that are missing are created.
void upgradeSchema(QWidget *parent);
