#pragma once

#include "app/AppServices.h"
#include "app/cli/CliVerb.h"

#include <QString>
#include <QTextStream>

#include <memory>

class IProgressable;
class JsonLine;
class QCoreApplication;

// What every verb runs in: the application object, the settings (the window's INI file), the
// log filter, standard output with its JSON line writer, standard error with the prefix
// "Resinor:" and the exit statuses.
class CliContext
{
  public:
    CliContext(const AppServices &services, const CliRequest &request);
    CliContext(const CliContext &) = delete;
    CliContext &operator=(const CliContext &) = delete;
    ~CliContext();

    // Creates the application object of the run, names the organisation and application so
    // that QSettings reads the window's settings file, and filters the libraries' diagnostic
    // messages unless --verbose was given.
    void startApplication(CliApp kind);

    const AppServices &services() const { return m_services; }
    const CliRequest &request() const { return m_request; }

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    // One JSON line on standard output.
    void writeLine(const JsonLine &line);
    // "Resinor: <text>" on standard error.
    void message(const QString &text);

    // The root progress of a long job: a bar on a terminal, one line per stage otherwise.
    IProgressable *progress();
    // Makes the first Ctrl+C cancel progress() (the second ends the process) until
    // endInterruptible(); true afterwards when an interrupt came.
    void beginInterruptible();
    bool endInterruptible();

    // The exit status of a verb that returned `status`: standard output is flushed and a write
    // that failed turns a success into 1; an interrupted job is 130.
    int finish(int status);

  private:
    const AppServices &m_services;
    const CliRequest &m_request;
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<IProgressable> m_progress;
    bool m_interruptible = false;
    bool m_interrupted = false;
    QTextStream m_out;
    QTextStream m_err;
};
