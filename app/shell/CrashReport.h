#pragma once

#include <QString>

// "Resinor --crash-report CODE ADDR", which the crash handler starts: shows the critical message
// box for the exception code and address (CrashHandler::messageText()) and returns the process
// exit code. Creates its own QApplication from argc and argv.
int showCrashReport(int argc, char **argv, const QString &code, const QString &address);
