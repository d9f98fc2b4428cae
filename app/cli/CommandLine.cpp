#include "app/cli/CommandLine.h"

#include "app/AppServices.h"
#include "app/CliPlatform.h"
#include "app/cli/CliContext.h"
#include "app/cli/CliVerb.h"

#include <QFile>

#include <cstdio>

namespace
{

const QLatin1String kEndOfOptions("--");

// The options of every verb: where printers and the update service are, --verbose, --help.
std::vector<CliOption> runWideOptions()
{
    return {
        {"--discovery-target", "ADDR",
         "where the printer question goes (default 255.255.255.255; also\n"
         "RESINOR_DISCOVERY_TARGET or the setting network/discoveryTarget),\n"
         "for the window too",
         [](CliRequest &r, const QString &v) {
             r.discoveryTarget = v;
             return QString();
         },
         "--discovery-target needs an IPv4 address"},
        {"--update-url", "URL", "the update service of this run (also for the window)",
         [](CliRequest &r, const QString &v) {
             r.updateUrl = v;
             return QString();
         },
         "--update-url needs the service address"},
        {"--verbose", nullptr, "also print the diagnostic messages",
         [](CliRequest &r, const QString &) {
             r.verbose = true;
             return QString();
         }},
        {"--help", nullptr, "show the help (of the verb, when one is given)",
         [](CliRequest &r, const QString &) {
             r.help = true;
             return QString();
         }},
    };
}

// The whole table: the scene verbs of app/, the updater's, the maintenance and printer verbs,
// and the crash report the crash handler starts.
struct CliTable {
    std::vector<CliVerb> verbs;
    std::vector<CliOption> options;
    int runWide = 0; // the first options of `options` belong to every verb

    CliTable()
    {
        for (auto family : {sceneVerbs, maintainVerbs, updateVerbs, printerVerbs})
            for (CliVerb &verb : family())
                verbs.push_back(std::move(verb));
        CliVerb crash{"--crash-report", "--crash-report CODE ADDRESS",
                      "show the report of a run that ended by a fault (the crash handler\n"
                      "starts the program so)"};
        crash.app = CliApp::None;
        crash.listed = false;
        crash.run = [](CliContext &context, const CliRequest &request) {
            if (!context.services().showCrashReport) {
                context.message(QStringLiteral("this build cannot show the crash report"));
                return int(kCliFailed);
            }
            return context.services().showCrashReport(request.files.value(0),
                                                      request.files.value(1));
        };
        verbs.push_back(std::move(crash));
        options = runWideOptions();
        runWide = int(options.size());
        for (auto family : {sceneOptions, printerOptions, maintainOptions})
            for (CliOption &option : family())
                options.push_back(std::move(option));
    }

    const CliVerb *verb(const QString &name) const
    {
        for (const CliVerb &v : verbs)
            if (name == QLatin1String(v.name))
                return &v;
        return nullptr;
    }
    const CliOption *option(const QString &name) const
    {
        for (const CliOption &o : options)
            if (name == QLatin1String(o.name))
                return &o;
        return nullptr;
    }
    bool takes(const CliVerb &verb, const CliOption &option) const
    {
        if (&option < options.data() + runWide)
            return true;
        return verb.options.contains(QLatin1String(option.name));
    }
};

const CliTable &table()
{
    static const CliTable t;
    return t;
}

// "  --name VALUE            help" with the help lines aligned at column 25.
void appendEntry(QString *text, const QString &head, const char *help)
{
    const QStringList lines = QString::fromUtf8(help).split(QLatin1Char('\n'));
    const QString indent(25, QLatin1Char(' '));
    QString first = QStringLiteral("  ") + head;
    if (first.size() > 24) {
        *text += first + QLatin1Char('\n');
        first = indent;
    } else {
        first = first.leftJustified(25);
    }
    for (int i = 0; i < lines.size(); ++i)
        *text += (i == 0 ? first : indent) + lines[i] + QLatin1Char('\n');
}

QString optionHead(const CliOption &option)
{
    QString head = QLatin1String(option.name);
    if (option.value)
        head += QLatin1Char(' ') + QLatin1String(option.value);
    return head;
}

const char kExitStatus[] =
    "Exit status: 0 done, 1 an input could not be read, an output not written, a printer failed\n"
    "or the job is empty, 2 a usage error, 130 interrupted.\n";

QString generalHelp()
{
    QString text = QStringLiteral(
        "Usage: Resinor [--platform X,Y,Z] [FILE]\n"
        "       Resinor VERB [OPTIONS] FILE...\n"
        "       Resinor VERB --help\n"
        "\n"
        "Without a verb the main window opens; FILE may be a part (.stl, .obj, .3mf) or a project\n"
        "(.vxpj, .orvane) to open. The verbs take parts (.stl, .obj, .3mf, .slc) and projects\n"
        "(.vxpj, .orvane); a project's supports are generated again from its stored points.\n"
        "\n"
        "Verbs (they run without a window):\n");
    appendEntry(&text, QStringLiteral("--help"), "show this text; VERB --help shows one verb");
    for (const CliVerb &verb : table().verbs)
        if (verb.listed)
            appendEntry(&text, QLatin1String(verb.synopsis), verb.help);
    text += QStringLiteral("\nOptions:\n");
    for (const CliOption &option : table().options)
        if (option.name != QLatin1String("--help"))
            appendEntry(&text, optionHead(option), option.help);
    appendEntry(&text, QStringLiteral("--"), "ends the options: every later argument is a file");
    text += QStringLiteral("\nLong jobs list their stages on stderr; Ctrl+C stops them and writes "
                           "nothing.\n") +
            QLatin1String(kExitStatus);
    return text;
}

QString verbHelp(const CliVerb &verb)
{
    QString text = QStringLiteral("Usage: Resinor %1\n").arg(QLatin1String(verb.synopsis));
    for (const QString &line : QString::fromUtf8(verb.help).split(QLatin1Char('\n')))
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n");
    for (const CliOption &option : table().options)
        if (table().takes(verb, option) && option.name != QLatin1String("--help"))
            appendEntry(&text, optionHead(option), option.help);
    appendEntry(&text, QStringLiteral("--"), "ends the options: every later argument is a file");
    return text + QLatin1Char('\n') + QLatin1String(kExitStatus);
}

struct GivenOption {
    const CliOption *option;
    QString name;
    QString value;
    bool hasValue;
    bool beforeVerb;
};

// Parses the arguments into *request: the verb may stand anywhere before "--", its operand
// right after it; options take their value from the next argument or after '='; "--" ends the
// options. Returns false with the usage error.
bool parse(const QStringList &args, CliRequest *request, const CliVerb **verbOut, QString *error)
{
    const CliTable &t = table();
    const CliVerb *verb = nullptr;
    std::vector<GivenOption> given;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            request->files << a;
            continue;
        }
        if (a == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (const CliVerb *v = t.verb(a)) {
            if (verb) {
                *error = QStringLiteral("only one verb at a time: %1 and %2")
                             .arg(QLatin1String(verb->name), a);
                return false;
            }
            verb = v;
            if (!v->operand)
                continue;
            const bool missing =
                i + 1 >= args.size() ||
                (args[i + 1].startsWith(QLatin1String("--")) && args[i + 1] != kEndOfOptions) ||
                (args[i + 1] == kEndOfOptions && i + 2 >= args.size());
            // A verb asked for help needs no output.
            if (missing && !args.contains(QStringLiteral("--help"))) {
                *error = QStringLiteral("%1 needs the output %2 first")
                             .arg(a, QLatin1String(v->operand));
                return false;
            }
            if (missing)
                continue;
            // "--export-vxpr -- -odd-name.vxpr" names an output that starts with a dash.
            if (args[i + 1] == kEndOfOptions) {
                request->operand = args[i + 2];
                optionsEnded = true;
                i += 2;
            } else {
                request->operand = args[++i];
            }
            continue;
        }
        const int equals = a.indexOf(QLatin1Char('='));
        const QString name = equals > 0 ? a.left(equals) : a;
        const CliOption *option = t.option(name);
        if (!option) {
            // Before any verb an unknown word is most likely a misspelt verb.
            *error = verb ? QStringLiteral("unknown option %1").arg(a)
                          : QStringLiteral("unknown verb %1 (see --help)").arg(a);
            return false;
        }
        GivenOption g{option, name, QString(), equals > 0, verb == nullptr};
        if (equals > 0) {
            g.value = a.mid(equals + 1);
        } else if (option->value) {
            if (i + 1 < args.size()) {
                g.value = args[++i];
                g.hasValue = true;
            }
        }
        given.push_back(g);
    }
    if (!verb) {
        for (const GivenOption &g : given) {
            if (g.option->name == QLatin1String("--help")) {
                request->help = true;
                return true;
            }
        }
        // A window option without its value ("Resinor --update-url") is that option's error.
        for (const GivenOption &g : given)
            if (g.option->value && !g.hasValue) {
                *error = g.option->missing ? QString::fromUtf8(g.option->missing)
                                           : QStringLiteral("%1 needs a value").arg(g.name);
                return false;
            }
        *error = QStringLiteral("no verb given");
        return false;
    }
    request->verb = QLatin1String(verb->name);
    *verbOut = verb;
    for (const GivenOption &g : given)
        if (g.option->name == QLatin1String("--help"))
            request->help = true;
    if (request->help)
        return true;
    for (const GivenOption &g : given) {
        if (!t.takes(*verb, *g.option)) {
            *error =
                QStringLiteral("%1 does not take %2 (see %1 --help)").arg(request->verb, g.name);
            return false;
        }
        request->given << g.name;
        if (g.option->value && !g.hasValue) {
            *error = g.option->missing ? QString::fromUtf8(g.option->missing)
                                       : QStringLiteral("%1 needs a value").arg(g.name);
            return false;
        }
        const QString problem = g.option->take(*request, g.value);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        if (!g.option->value && g.hasValue) {
            *error = QStringLiteral("%1 takes no value").arg(g.name);
            return false;
        }
    }
    return true;
}

// Options of ours that may stand in the window's command line, with a value each.
bool isWindowOption(const QString &name)
{
    return name == QLatin1String("--platform") || name == QLatin1String("--discovery-target") ||
           name == QLatin1String("--update-url");
}

} // namespace

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QFile::decodeName(QByteArray(argv[i]));
    return args;
}

bool isCommandLine(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == kEndOfOptions)
            return false;
        if (table().verb(a))
            return true;
        if (isWindowOption(a)) {
            if (i + 1 >= args.size())
                return true; // the missing value is a usage error
            ++i;
            continue;
        }
        const int equals = a.indexOf(QLatin1Char('='));
        if (equals > 0 && isWindowOption(a.left(equals)))
            continue;
        if (a.startsWith(QLatin1String("--")))
            return true; // an option the window does not take gets a usage error
    }
    return false;
}

QString windowOptionValue(const QStringList &args, const char *option)
{
    const QLatin1String name(option);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == kEndOfOptions)
            break;
        if (a == name)
            return args.value(i + 1);
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    }
    return QString();
}

QStringList windowArguments(const QStringList &args)
{
    QStringList platform;
    QStringList files;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!optionsEnded && a == kEndOfOptions) {
            optionsEnded = true;
        } else if (!optionsEnded && a == QLatin1String("--platform")) {
            platform = QStringList{a, args.value(i + 1)};
            ++i;
        } else if (!optionsEnded && isWindowOption(a)) {
            ++i; // its value
        } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a != QLatin1String("-")) {
            // Qt's own options ("-style fusion") are Qt's; their values are skipped too.
            if (QtArguments::takesValue(a))
                ++i;
        } else {
            files << a;
        }
    }
    return platform + files;
}

QtArguments::QtArguments(int argc, char **argv)
{
    if (argc > 0)
        m_storage.push_back(QByteArray(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            break;
        // Only single-dash options are Qt's: Qt would also read "--platform 96,54,160" as its
        // own "-platform" and abort over the unknown plugin.
        if (a.size() < 2 || a[0] != '-' || a[1] == '-')
            continue;
        m_storage.push_back(a);
        if (takesValue(QString::fromLatin1(a)) && i + 1 < argc)
            m_storage.push_back(QByteArray(argv[++i]));
    }
    for (QByteArray &a : m_storage)
        m_pointers.push_back(a.data());
    m_pointers.push_back(nullptr);
    m_argc = int(m_storage.size());
}

bool QtArguments::takesValue(const QString &option)
{
    static const char *const options[] = {
        "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",   "-display",
        "-style",           "-stylesheet",         "-session",       "-geometry", "-title",
        "-qwindowgeometry", "-qwindowtitle",       "-qwindowicon",   "-name",     "-widgetcount",
        "-qmljsdebugger"};
    for (const char *o : options)
        if (option == QLatin1String(o))
            return o != QLatin1String("-widgetcount");
    return false;
}

int runCommandLine(const QStringList &args, const AppServices &services)
{
    // Every verb reports a failed write to its output and exits 1; a reader that went away
    // must not end the program silently instead.
    ignoreBrokenPipe();
    CliRequest request;
    const CliVerb *verb = nullptr;
    QString error;
    if (!parse(args, &request, &verb, &error)) {
        std::fprintf(stderr, "Resinor: %s\n", qPrintable(error));
        if (!verb && request.given.isEmpty() && error == QLatin1String("no verb given"))
            std::fprintf(stderr, "\n%s", qPrintable(generalHelp()));
        return kCliUsage;
    }
    if (request.help) {
        std::fputs(qPrintable(verb ? verbHelp(*verb) : generalHelp()), stdout);
        return std::fflush(stdout) == 0 ? int(kCliDone) : int(kCliFailed);
    }
    CliContext context(services, request);
    context.startApplication(verb->app);
    if (verb->cancellable)
        context.beginInterruptible();
    const int status = verb->run(context, request);
    return context.finish(status);
}
