#include "app/cli/CliContext.h"

#include "app/CliPlatform.h"
#include "app/cli/JsonLine.h"
#include "geometry/IProgressable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

// What the user reads for a stage key of the jobs.
QString stageText(const QString &stage)
{
    static const struct {
        const char *key;
        const char *text;
    } texts[] = {{"ModalLoding", "Loading"},
                 {"SupportCalucate", "Supports calculating"},
                 {"ctlSupportGenaration", "Supports generating"},
                 {"ctlSupportBaseGenaration", "Support base generating"},
                 {"Load Points Datas", "Loading"},
                 {"Load Topo Datas", "Loading"},
                 {"Save Points Datas", "Saving"},
                 {"Save Topo Info", "Saving"},
                 {"Success Saved", "Saved"}};
    for (const auto &t : texts)
        if (stage == QLatin1String(t.key))
            return QLatin1String(t.text);
    return stage;
}

// The root progress of a run. On a terminal a bar on stderr; otherwise one line per stage as it
// starts, so logs and pipes see the long jobs move without a line per percent.
class CliProgress : public IProgressable
{
  public:
    CliProgress()
    {
        if (stderrIsTerminal()) {
            setCallback([this](int percent, const QString &stage, bool) {
                const int width = 40;
                const int filled = qBound(0, percent, 100) * width / 100;
                std::fprintf(stderr, "\r%-22s [%s%s] %3d%%", qPrintable(stageText(stage)),
                             QByteArray(filled, '#').constData(),
                             QByteArray(width - filled, ' ').constData(), percent);
                m_open = percent < 100;
                if (!m_open)
                    std::fputc('\n', stderr);
                std::fflush(stderr);
            });
        } else {
            setCallback([this](int, const QString &stage, bool) {
                const QString text = stageText(stage);
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (text.isEmpty() || m_stagesSeen.contains(text))
                    return;
                m_stagesSeen << text;
                std::fprintf(stderr, "Resinor: %s...\n", qPrintable(text));
                std::fflush(stderr);
            });
        }
    }
    // Ends an open progress bar line before other text goes to stderr.
    void endLine()
    {
        if (m_open)
            std::fputc('\n', stderr);
        m_open = false;
    }

  private:
    std::mutex m_mutex;
    QStringList m_stagesSeen;
    bool m_open = false;
};

// OpenGL needs a display: the GL verbs get a GUI application object only where one can be had,
// since Qt ends the program when its platform cannot start.
bool displayUsable()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return platform.startsWith("offscreen") || platform.startsWith("minimal") ||
               !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return x11DisplayUsable();
#endif
}

} // namespace

CliContext::CliContext(const AppServices &services, const CliRequest &request)
    : m_services(services), m_request(request), m_out(stdout), m_err(stderr)
{
}

CliContext::~CliContext()
{
    if (m_interruptible)
        restoreInterrupt();
    m_out.flush();
    m_err.flush();
}

void CliContext::startApplication(CliApp kind)
{
    if (kind == CliApp::None || QCoreApplication::instance())
        return;
    // Qt sees no argument of ours.
    static int qtArgc = 1;
    static char programName[] = "Resinor";
    static char *qtArgv[] = {programName, nullptr};
    if (kind == CliApp::GuiWhenDisplay && displayUsable())
        m_app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    else
        m_app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    // The same settings file as the window reads.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Resinor"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The libraries' diagnostic chatter would bury the verbs' output; --verbose keeps it.
    if (!m_request.verbose)
        QLoggingCategory::setFilterRules(
            QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
}

void CliContext::writeLine(const JsonLine &line)
{
    m_out << line.text() << '\n';
}

void CliContext::message(const QString &text)
{
    m_err << "Resinor: " << text << '\n';
    m_err.flush();
}

IProgressable *CliContext::progress()
{
    if (!m_progress)
        m_progress = std::make_unique<CliProgress>();
    return m_progress.get();
}

void CliContext::beginInterruptible()
{
    m_err.flush();
    installInterruptHandler(progress());
    m_interruptible = true;
}

bool CliContext::endInterruptible()
{
    if (m_interruptible) {
        restoreInterrupt();
        m_interruptible = false;
    }
    m_interrupted = m_interrupted || interrupted();
    return m_interrupted;
}

int CliContext::finish(int status)
{
    endInterruptible();
    m_out.flush();
    const bool outputLost = m_out.status() != QTextStream::Ok || std::ferror(stdout);
    const int writeError = errno;
    if (m_progress)
        static_cast<CliProgress *>(m_progress.get())->endLine();
    if (outputLost && status == kCliDone) {
        message(QStringLiteral("cannot write standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(writeError))));
        status = kCliFailed;
    }
    if (m_interrupted && status != kCliDone) {
        message(QStringLiteral("interrupted; no output was written"));
        return kCliInterrupted;
    }
    m_err.flush();
    return status;
}
