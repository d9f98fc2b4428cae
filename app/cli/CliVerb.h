#pragma once

#include "app/HollowCli.h"
#include "geometry/PlatformSize.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CliContext;

// Exit statuses of every verb.
enum CliStatus : int {
    kCliDone = 0,
    kCliFailed = 1, // an input could not be read, an output not written, a printer failed
    kCliUsage = 2,
    kCliInterrupted = 130, // Ctrl+C stopped the job; nothing was written
};

// A parsed command line: the verb, its operand, the files and the values of every option. The
// options fill the fields of their family; a verb reads the fields of the options it takes.
struct CliRequest {
    QString verb;
    QString operand;   // the output (file or folder) right after a verb that takes one
    QStringList files; // the other arguments, and every argument after "--"
    QStringList given; // the options on the command line, in their order, without values
    bool help = false;
    bool verbose = false;

    // Where the printer question goes and the update service of this run (empty: the
    // environment, then the settings).
    QString discoveryTarget;
    QString updateUrl;

    // Scene verbs (and --send for parts and projects).
    PlatformSize platform;
    QString layerThickness = QStringLiteral("0.05");
    QString supportProfile;
    double minIslandArea = 0.05; // mm^2
    // Transforms applied after import: factors (1 = unchanged), degrees about x, y, z, the
    // number of times the scene is there, automatic layout, the gap in millimetres.
    double scale[3] = {1.0, 1.0, 1.0};
    double rotate[3] = {0.0, 0.0, 0.0};
    int copies = 1;
    bool layout = false;
    int interval = 2;
    bool force = false;
    HollowCliOptions hollow;

    // Printer verbs.
    QStringList printers;
    bool print = false;
    double waitSeconds = 3.0;
    double queryInterval = 10.0;

    // --maintain.
    std::optional<quint16> sshPort;
    std::optional<QString> sshUser;
    std::optional<QString> sshIdentity;

    bool has(const char *option) const { return given.contains(QLatin1String(option)); }
};

// One option: its name, the placeholder of its value (none for a flag), its help lines and
// how its value is checked and stored. take() returns the usage error, empty when the value is
// good. `missing` is the usage error of an option given without its value.
struct CliOption {
    const char *name;
    const char *value; // nullptr: a flag
    const char *help;
    std::function<QString(CliRequest &request, const QString &value)> take;
    const char *missing = nullptr; // nullptr: "<name> needs a value"
};

// How a verb wants the Qt application object.
enum class CliApp {
    None,           // the verb makes its own (the crash report's dialog)
    Core,           // a QCoreApplication
    GuiWhenDisplay, // a QGuiApplication where a display can be had (OpenGL), else a core one
};

// One verb of the command line: its name, its synopsis and help lines, the options it takes
// beyond the run-wide ones, and its handler, which returns the exit status.
struct CliVerb {
    const char *name;
    const char *synopsis; // what follows "Resinor", e.g. "--info FILE..."
    const char *help;     // lines of the description, separated by '\n'
    // The word for the operand read right after the verb ("file", "folder"), or nullptr.
    const char *operand = nullptr;
    QStringList options = {};
    CliApp app = CliApp::Core;
    // Long jobs: stages on stderr, the first Ctrl+C cancels (exit 130, nothing written).
    bool cancellable = false;
    bool listed = true; // shown by --help
    std::function<int(CliContext &context, const CliRequest &request)> run = {};
};

// The verbs and options of each family, in the order --help lists them.
std::vector<CliVerb> sceneVerbs();
std::vector<CliOption> sceneOptions();
std::vector<CliVerb> printerVerbs();
std::vector<CliOption> printerOptions();
std::vector<CliVerb> maintainVerbs();
std::vector<CliOption> maintainOptions();
std::vector<CliVerb> updateVerbs();

// The option names of a scene export, which --send passes on when it slices a part or project.
QStringList sceneExportOptionNames();

// The scene verb --export-vxpr run on request (its operand is the package written): the same
// import, transforms, supports and export as the verb itself. --send slices with it.
int exportScene(CliContext &context, const CliRequest &request);
