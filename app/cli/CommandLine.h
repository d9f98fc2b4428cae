#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct AppServices;

// The command line of Resinor: one verb table (app/cli/*Verbs.cpp), one parser, one --help.
//
// "Resinor VERB [OPTIONS] FILE..." runs a verb without any window; the verb may stand anywhere
// before "--", its output (if it takes one) right after it. "--" ends the options for every
// verb: each later argument is a file, also one that looks like a verb. "Resinor --help" lists
// the verbs and options, "Resinor VERB --help" the options of one verb.

// The process arguments after the program name, decoded as file names are, so that a name of
// any bytes names the same file again (see installLosslessFileNames()).
QStringList commandLineArguments(int argc, char **argv);

// True when the arguments ask for a verb (anywhere before "--") or hold an option the window
// does not take, which gets a usage error: "[--platform X,Y,Z] [FILE]" with the run-wide
// options --discovery-target and --update-url is the window's.
bool isCommandLine(const QStringList &args);

// Runs the verb of the arguments and returns the exit status (0 done, 1 failed, 2 usage error,
// 130 interrupted).
int runCommandLine(const QStringList &args, const AppServices &services);

// The window's arguments in the form it reads them: "--platform", its value (when given), then
// the files. Qt's own single-dash options, the run-wide options and "--" are left out.
QStringList windowArguments(const QStringList &args);

// The values of the run-wide options the window takes too ("--discovery-target ADDR",
// "--update-url URL"); empty when not given.
QString windowOptionValue(const QStringList &args, const char *option);

// The argc/argv handed to Qt: the program name and Qt's own single-dash options ("-style X")
// before "--". Our options never reach Qt, which would read "--platform 96,54,160" as its own
// "-platform" option and abort over an unknown platform plugin.
class QtArguments
{
  public:
    QtArguments(int argc, char **argv);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }
    // True for the Qt options that take the next argument as their value.
    static bool takesValue(const QString &option);

  private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};
