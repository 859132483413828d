#pragma once

#include "MainWindow.h"
#include "SingleInstance.h"

#include <memory>

// What a start leaves running: the lock that keeps a second copy out, and the main window.
struct RunningDesk
{
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<MainWindow> mainWindow;
};

// The start-up: refuses a second copy, shows the splash and the login, then the main window.
// The main window is empty when the program has been ended on the way.
RunningDesk Main();
