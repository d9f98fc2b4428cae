#include "app/cli/CliVerb.h"

#include "app/CliPlatform.h"
#include "app/HollowCli.h"
#include "app/cli/CliContext.h"
#include "app/cli/JsonLine.h"
#include "network/DiscoveryTarget.h"
#include "network/FirmwareUpgrade.h"
#include "network/NetClientCmd.h"
#include "network/NetClientScaner.h"
#include "network/NetworkApp.h"
#include "network/PrinterProtocol.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <limits>

// The printer verbs: --printers, --send, --control, --board-firmware. Results are JSON lines on
// stdout, messages on stderr.

namespace
{

// The printer as one JSON object.
JsonLine printerJson(NetClientCmd *c)
{
    const auto v = [c](const char *key) { return c->get(QLatin1String(key)); };
    JsonLine state;
    state.add("device", v("DS")).add("print", v("PS")).add("supplies_sufficient", v("SS"));
    JsonLine versions;
    versions.add("a", v("RPiA")).add("b", v("RPiB"));
    JsonLine file;
    file.add("name", v("filename"))
        .addNumberOrText("used_layers", v("usedlayers"))
        .addNumberOrText("total_layers", v("totallayers"));
    JsonLine line;
    line.add("ip", v("IP"))
        .add("serial", v("ID"))
        .add("name", v("Name"))
        .add("state", state)
        .add("progress", v("progress"))
        .add("versions", versions)
        .add("supplies", v("supplies"))
        .add("file", file);
    if (c->properties().contains(QStringLiteral("holder")))
        line.add("holder", v("holder"));
    else
        line.addNull("holder");
    return line;
}

// Runs the event loop until cond() holds or ms have passed; returns cond().
bool waitFor(const std::function<bool()> &cond, int ms)
{
    if (cond())
        return true;
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (cond() || clock.elapsed() >= ms)
            loop.quit();
    });
    tick.start(5);
    loop.exec();
    return cond();
}

bool described(NetClientCmd *c)
{
    return c && !c->get(QStringLiteral("IP")).isEmpty() && c->properties().size() > 5 &&
           c->properties().contains(QStringLiteral("holder"));
}

bool isIpv4(const QString &text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

class PrinterRun
{
  public:
    PrinterRun(const QString &discoveryTarget, QTextStream &out, QTextStream &err)
        : m_discoveryTarget(discoveryTarget), m_out(out), m_err(err)
    {
    }

    // A manager for talking to known addresses (no discovery question is sent).
    void createNetwork()
    {
        m_net = std::make_unique<NetworkApp>(nullptr,
                                             NetworkOptions::fromEnvironment(m_discoveryTarget));
        QObject::connect(
            m_net.get(), &NetworkApp::sLinkFailed, m_net.get(),
            [this](const QString &ip, const QString &reason) { m_linkErrors.insert(ip, reason); });
        QObject::connect(
            m_net.get(), &NetworkApp::sDeviceLost, m_net.get(),
            [this](const QString &ip, const QString &reason) { m_lostErrors.insert(ip, reason); });
        // Ask every printer who holds it as soon as it has linked.
        QObject::connect(m_net.get(), &NetworkApp::sParseCommand, m_net.get(),
                         [this](NetClientCmd *c, const QByteArray &cmd) {
                             if (cmd.startsWith("linked") && !m_askedHolder.contains(c)) {
                                 m_askedHolder.insert(c);
                                 m_net->requestHolder(c);
                             }
                         });
    }

    // Connects to ip and waits until it is described; null with a message on failure.
    NetClientCmd *connectPrinter(const QString &ip)
    {
        m_net->linkDevice(ip);
        const QString key = QHostAddress(ip).toString();
        waitFor(
            [&] {
                return described(m_net->device(ip)) || m_linkErrors.contains(key) ||
                       m_lostErrors.contains(key);
            },
            8000);
        NetClientCmd *c = m_net->device(ip);
        if (described(c))
            return c;
        if (m_lostErrors.contains(key))
            m_err << "Resinor: printer " << ip << ": " << m_lostErrors.value(key) << '\n';
        else if (m_linkErrors.contains(ip))
            m_err << "Resinor: printer " << ip << ": cannot connect: " << m_linkErrors.value(ip)
                  << '\n';
        else if (c)
            m_err << "Resinor: printer " << ip << ": connected but it did not describe itself\n";
        else
            m_err << "Resinor: printer " << ip << ": no answer\n";
        return nullptr;
    }

    // Takes the printer for this user; false with a message when another user holds it.
    bool take(NetClientCmd *c)
    {
        const QString me = m_net->identity().text();
        if (c->get(QStringLiteral("holder")) == me)
            return true;
        const QString before = c->get(QStringLiteral("holder"));
        c->set(QStringLiteral("holder"), QStringLiteral("\n")); // no identity looks like this
        m_net->requestHold(c, true);
        if (!waitFor([&] { return c->get(QStringLiteral("holder")) != QLatin1String("\n"); },
                     3000)) {
            c->set(QStringLiteral("holder"), before);
            m_err << "Resinor: printer " << ip(c) << ": no answer to the hold request\n";
            return false;
        }
        if (c->get(QStringLiteral("holder")) != me) {
            m_err << "Resinor: printer " << ip(c) << ": held by another user ("
                  << c->get(QStringLiteral("holder")) << ")\n";
            return false;
        }
        return true;
    }

    static QString ip(NetClientCmd *c) { return c->get(QStringLiteral("IP")); }

    QString m_discoveryTarget;
    std::unique_ptr<NetworkApp> m_net;
    QMap<QString, QString> m_linkErrors;
    QMap<QString, QString> m_lostErrors;
    QSet<NetClientCmd *> m_askedHolder;
    QTextStream &m_out;
    QTextStream &m_err;
};

int runPrinters(const CliRequest &cli, QTextStream &out, QTextStream &err)
{
    if (!cli.files.isEmpty()) {
        err << "Resinor: --printers takes no file (" << cli.files.first() << ")\n";
        return kCliUsage;
    }
    const DiscoveryTarget target = resolveDiscoveryTarget(cli.discoveryTarget);
    if (!target.isValid()) {
        err << "Resinor: " << target.error << '\n';
        return kCliUsage;
    }
    PrinterRun run(cli.discoveryTarget, out, err);
    run.createNetwork();
    if (run.m_net->scanner()->state() != QAbstractSocket::BoundState) {
        err << "Resinor: cannot listen for printer answers on UDP port "
            << run.m_net->options().discoveryBindPort << ": " << run.m_net->scanner()->errorString()
            << '\n';
        return kCliFailed;
    }
    const int waitMs = int(cli.waitSeconds * 1000);
    QElapsedTimer clock;
    clock.start();
    qint64 lastNew = 0;
    int known = 0;
    QSet<QString> answered;
    QObject::connect(run.m_net->scanner(), &NetClientScaner::sReportScanedDevice, run.m_net.get(),
                     [&](const QString &ip) { answered.insert(QHostAddress(ip).toString()); });
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, run.m_net.get(),
                     [&] { run.m_net->onQueryDeviceInfo(); });
    run.m_net->onQueryDeviceInfo();
    ask.start(1000); // datagrams may be lost: ask again; a known printer is only refreshed
    waitFor(
        [&] {
            const DeviceInfos devices = run.m_net->devices();
            if (devices.size() != known) {
                known = devices.size();
                lastNew = clock.elapsed();
            }
            if (clock.elapsed() >= waitMs)
                return true;
            bool all = !devices.isEmpty();
            for (NetClientCmd *c : devices)
                all = all && described(c);
            return all && clock.elapsed() - lastNew >= qMin(1000, waitMs);
        },
        waitMs + 100);
    ask.stop();
    DeviceInfos devices = run.m_net->devices();
    std::sort(devices.begin(), devices.end(), [](NetClientCmd *a, NetClientCmd *b) {
        return a->peerAddress().toIPv4Address() < b->peerAddress().toIPv4Address();
    });
    int shown = 0;
    for (NetClientCmd *c : devices) {
        if (c->get(QStringLiteral("IP")).isEmpty())
            continue;
        out << printerJson(c).text() << '\n';
        answered.remove(QHostAddress(c->get(QStringLiteral("IP"))).toString());
        ++shown;
    }
    // Printers that answered the question but never linked and described themselves are not
    // absent: saying so would send the user looking for a network fault.
    if (!answered.isEmpty())
        err << "Resinor: " << answered.size()
            << (answered.size() == 1 ? " printer answered at " : " printers answered at ")
            << target.address << " but did not describe "
            << (answered.size() == 1 ? "itself" : "themselves") << " within " << cli.waitSeconds
            << " s\n";
    else if (shown == 0)
        err << "Resinor: no printer answered at " << target.address << " within " << cli.waitSeconds
            << " s\n";
    return kCliDone;
}

int runSend(CliContext &context, const CliRequest &cli, QTextStream &out, QTextStream &err)
{
    if (cli.files.size() != 1 || cli.printers.isEmpty()) {
        err << "Resinor: --send needs one FILE and at least one --printer IP\n";
        return kCliUsage;
    }
    for (const QString &ip : cli.printers) {
        if (!isIpv4(ip)) {
            err << "Resinor: --printer needs an IPv4 address, not " << ip << '\n';
            return kCliUsage;
        }
    }
    QString package = cli.files.first();
    if (!QFileInfo(package).isFile()) {
        err << "Resinor: cannot read " << package << ": no such file\n";
        return kCliFailed;
    }
    QTemporaryDir scratch;
    QStringList exportOptions;
    for (const QString &option : cli.given)
        if (sceneExportOptionNames().contains(option))
            exportOptions << option;
    if (QFileInfo(package).suffix().compare(QLatin1String("vxpr"), Qt::CaseInsensitive) != 0) {
        QString hollowError;
        if (!checkHollowOptions(cli.hollow, &hollowError)) {
            err << "Resinor: " << hollowError << '\n';
            return kCliUsage;
        }
        const QString sliced =
            scratch.filePath(QFileInfo(package).completeBaseName() + QStringLiteral(".vxpr"));
        err << "Resinor: slicing " << package << '\n';
        err.flush();
        // The same import, transforms, supports and export as --export-vxpr; Ctrl+C stops it.
        CliRequest job = cli;
        job.operand = sliced;
        job.files = QStringList{package};
        context.beginInterruptible();
        const int status = exportScene(context, job);
        const bool interrupted = context.endInterruptible();
        if (status != kCliDone) {
            if (!interrupted)
                err << "Resinor: cannot slice " << package << " (see above)\n";
            return kCliFailed;
        }
        package = sliced;
    } else if (!exportOptions.isEmpty()) {
        err << "Resinor: " << exportOptions.first() << " applies to parts and projects only; "
            << package << " is already a package\n";
        return kCliUsage;
    }
    const qint64 size = QFileInfo(package).size();

    PrinterRun run(cli.discoveryTarget, out, err);
    run.createNetwork();
    QList<NetClientCmd *> targets;
    QMap<NetClientCmd *, QString> failures;
    int failed = 0;
    for (const QString &ip : cli.printers) {
        NetClientCmd *c = run.connectPrinter(ip);
        if (!c || !run.take(c)) {
            ++failed;
            continue;
        }
        targets << c;
    }
    QMap<NetClientCmd *, int> percent;
    QSet<NetClientCmd *> finished;
    QSet<NetClientCmd *> confirmed;
    const bool terminal = stderrIsTerminal();
    const auto drawProgress = [&] {
        if (!terminal || targets.isEmpty())
            return;
        int sum = 0;
        for (NetClientCmd *c : targets)
            sum += percent.value(c);
        const int p = sum / targets.size();
        const int width = 40;
        std::fprintf(stderr, "\rsending    [%s%s] %3d%%",
                     QByteArray(p * width / 100, '#').constData(),
                     QByteArray(width - p * width / 100, ' ').constData(), p);
        std::fflush(stderr);
    };
    QObject::connect(run.m_net.get(), &NetworkApp::sTransferFinished, run.m_net.get(),
                     [&](NetClientCmd *c, bool ok, const QString &error) {
                         finished.insert(c);
                         if (!ok)
                             failures.insert(c, error);
                     });
    QObject::connect(run.m_net.get(), &NetworkApp::sTransferConfirmed, run.m_net.get(),
                     [&](NetClientCmd *c) { confirmed.insert(c); });
    QObject::connect(run.m_net.get(), &NetworkApp::sAwaitingConfirmation, run.m_net.get(),
                     [&](NetClientCmd *c, qint64 timeoutMs) {
                         if (terminal)
                             std::fputc('\n', stderr);
                         err << "Resinor: printer " << PrinterRun::ip(c)
                             << ": waiting for the printer to confirm (up to " << timeoutMs / 1000.0
                             << " s)\n";
                         err.flush();
                     });
    QObject::connect(run.m_net.get(), &NetworkApp::updateDeviceList, run.m_net.get(),
                     [&](const DeviceInfos &list) {
                         for (NetClientCmd *c : qAsConst(targets))
                             if (!list.contains(c) && !confirmed.contains(c)) {
                                 finished.insert(c);
                                 failures.insert(c, QStringLiteral("the printer disconnected"));
                             }
                     });
    QMap<NetClientCmd *, QString> ips;
    for (NetClientCmd *c : qAsConst(targets)) {
        ips.insert(c, PrinterRun::ip(c));
        c->setProgressCallback([&percent, &drawProgress, c](int p, const QString &, bool) {
            percent.insert(c, p);
            drawProgress();
        });
        c->sendFile(package, QStringLiteral("vxpr"),
                    cli.print ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Bounded by a generous floor plus the time of a slow (100 kB/s) link, plus the printer's
    // confirmation time once every byte is out (each printer fails on its own when that ends).
    const NetworkOptions &options = run.m_net->options();
    const qint64 transferLimitMs = qMin<qint64>(30000 + size / 100, 3600 * 1000);
    const qint64 limitMs =
        transferLimitMs +
        NetClientCmd::confirmTimeoutFor(size, options.confirmTimeoutMs, options.confirmPer100MbMs);
    const auto done = [&] {
        for (NetClientCmd *c : qAsConst(targets)) {
            if (failures.contains(c))
                continue;
            if (!finished.contains(c) || !confirmed.contains(c))
                return false;
        }
        return true;
    };
    const bool ended = waitFor(done, int(qMin<qint64>(limitMs, std::numeric_limits<int>::max())));
    if (terminal && !targets.isEmpty())
        std::fputc('\n', stderr);
    for (NetClientCmd *c : qAsConst(targets)) {
        const QString ip = ips.value(c);
        QString error = failures.value(c);
        if (error.isEmpty() && !ended && !confirmed.contains(c))
            error =
                finished.contains(c)
                    ? QStringLiteral("the printer did not confirm the file")
                    : QStringLiteral("the transfer did not end within %1 s").arg(limitMs / 1000);
        const bool ok = error.isEmpty();
        JsonLine line;
        line.add("ip", ip)
            .add("file", QFileInfo(cli.files.first()).fileName())
            .add("bytes", qlonglong(size))
            .add("print", cli.print)
            .add("sent", ok);
        if (!ok)
            line.add("error", error);
        out << line.text() << '\n';
        if (!ok) {
            err << "Resinor: printer " << ip << ": sending failed: " << error << '\n';
            ++failed;
        }
    }
    return failed == 0 ? kCliDone : kCliFailed;
}

int runControl(const CliRequest &cli, QTextStream &out, QTextStream &err)
{
    static const QStringList actions = {QStringLiteral("pause"), QStringLiteral("stop"),
                                        QStringLiteral("take"), QStringLiteral("release")};
    if (cli.files.size() != 2 || !isIpv4(cli.files[0]) || !actions.contains(cli.files[1])) {
        err << "Resinor: --control needs a printer IP and one of pause, stop, take, release\n";
        return kCliUsage;
    }
    const QString ip = cli.files[0];
    const QString action = cli.files[1];
    PrinterRun run(cli.discoveryTarget, out, err);
    run.createNetwork();
    NetClientCmd *c = run.connectPrinter(ip);
    if (!c)
        return kCliFailed;
    int status = kCliDone;
    if (action == QLatin1String("take")) {
        status = run.take(c) ? kCliDone : kCliFailed;
    } else if (action == QLatin1String("release")) {
        const QString me = run.m_net->identity().text();
        if (c->get(QStringLiteral("holder")) == me) {
            run.m_net->requestHold(c, false);
            if (!waitFor([&] { return c->get(QStringLiteral("holder")) != me; }, 3000)) {
                err << "Resinor: printer " << ip << ": the printer kept the hold\n";
                status = kCliFailed;
            }
        } else {
            err << "Resinor: printer " << ip << ": not held by this user; nothing to release\n";
        }
    } else {
        if (c->get(QStringLiteral("DS")).compare(QLatin1String("runing"), Qt::CaseInsensitive) !=
            0) {
            err << "Resinor: printer " << ip << ": not printing; nothing to " << action << '\n';
            out << printerJson(c).text() << '\n';
            return kCliFailed;
        }
        const QString ds = c->get(QStringLiteral("DS"));
        const QString ps = c->get(QStringLiteral("PS"));
        c->writeBytes(PrinterProtocol::encodeText(action == QLatin1String("pause")
                                                      ? QStringLiteral("operation pause")
                                                      : QStringLiteral("operation quit")));
        // The printer tells its new state in a "dev_infos".
        if (!waitFor(
                [&] {
                    return c->get(QStringLiteral("DS")) != ds || c->get(QStringLiteral("PS")) != ps;
                },
                3000)) {
            err << "Resinor: printer " << ip << ": the state did not change after " << action
                << '\n';
            status = kCliFailed;
        }
    }
    if (run.m_net->device(ip))
        out << printerJson(c).text() << '\n';
    return status;
}

int runBoardFirmware(const CliRequest &cli, QTextStream &out, QTextStream &err)
{
    if (cli.files.size() != 2 || !isIpv4(cli.files[0])) {
        err << "Resinor: --board-firmware needs a printer IP and a firmware FILE\n";
        return kCliUsage;
    }
    const QString ip = cli.files[0];
    const QString file = cli.files[1];
    if (!QFileInfo(file).isFile()) {
        err << "Resinor: cannot read " << file << ": no such file\n";
        return kCliFailed;
    }
    PrinterRun run(cli.discoveryTarget, out, err);
    run.createNetwork();
    NetClientCmd *c = run.connectPrinter(ip);
    if (!c)
        return kCliFailed;
    FirmwareUpgrade upgrade(c);
    FirmwareUpgrade::Timings timings;
    timings.queryIntervalMs = int(cli.queryInterval * 1000);
    upgrade.setTimings(timings);
    int erased = 0;
    QObject::connect(&upgrade, &FirmwareUpgrade::sMessage, &upgrade, [&](const QString &key) {
        if (key == QLatin1String("EraseOk"))
            err << "Resinor: " << ip << ": erase answered (" << ++erased << ")\n";
        else if (key == QLatin1String("Upgrading"))
            err << "Resinor: " << ip << ": programming, waiting for the board's result\n";
        err.flush();
    });
    bool ended = false;
    bool ok = false;
    QString reason;
    QObject::connect(&upgrade, &FirmwareUpgrade::sFinished, &upgrade,
                     [&](bool success, const QString &why) {
                         ended = true;
                         ok = success;
                         reason = why;
                     });
    QString error;
    if (!upgrade.start(file, &error)) {
        err << "Resinor: printer " << ip << ": " << error << '\n';
        return kCliFailed;
    }
    // Every phase of the upgrade has its own bound; this one only guards against a stuck loop.
    const int limitMs = timings.eraseMs + timings.prepareMs +
                        timings.queryIntervalMs * (timings.queryPeriods + 1) + 5000;
    waitFor([&] { return ended; }, limitMs);
    if (!ended)
        reason = QStringLiteral("the upgrade did not end");
    JsonLine line;
    line.add("ip", ip)
        .add("firmware", QFileInfo(file).fileName())
        .add("bytes", qlonglong(QFileInfo(file).size()))
        .add("upgraded", ok);
    if (!ok)
        line.add("error", reason);
    out << line.text() << '\n';
    if (!ok) {
        err << "Resinor: printer " << ip << ": firmware upgrade failed: " << reason << '\n';
        return kCliFailed;
    }
    return kCliDone;
}

// Runs a printer verb: its JSON lines are UTF-8.
template <typename Run> std::function<int(CliContext &, const CliRequest &)> printerHandler(Run run)
{
    return [run](CliContext &context, const CliRequest &request) {
        context.out().setCodec("UTF-8");
        return run(context, request);
    };
}

QString takeSeconds(const char *option, double *out, const QString &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 3600)
        return QStringLiteral("%1 needs a number of seconds, e.g. 3").arg(QLatin1String(option));
    *out = seconds;
    return QString();
}

} // namespace

std::vector<CliOption> printerOptions()
{
    return {
        {"--printer", "IP", "a printer --send sends to (give it once per printer)",
         [](CliRequest &r, const QString &v) {
             r.printers << v;
             return QString();
         }},
        {"--print", nullptr, "--send starts the print once the file has arrived",
         [](CliRequest &r, const QString &) {
             r.print = true;
             return QString();
         }},
        {"--wait", "SECONDS", "how long --printers waits for answers (default 3)",
         [](CliRequest &r, const QString &v) { return takeSeconds("--wait", &r.waitSeconds, v); }},
        {"--query-interval", "SECONDS",
         "how often --board-firmware asks the board for its result\n"
         "(default 10)",
         [](CliRequest &r, const QString &v) {
             return takeSeconds("--query-interval", &r.queryInterval, v);
         }},
    };
}

std::vector<CliVerb> printerVerbs()
{
    std::vector<CliVerb> verbs;
    CliVerb printers{"--printers", "--printers [--wait SECONDS]",
                     "ask the network for printers, connect to every one that answers\n"
                     "and print its state, job, versions, supplies and holder, one\n"
                     "JSON line each (waits up to 3 s by default)"};
    printers.options = QStringList{QStringLiteral("--wait")};
    printers.run = printerHandler(
        [](CliContext &c, const CliRequest &r) { return runPrinters(r, c.out(), c.err()); });
    verbs.push_back(printers);

    CliVerb send{"--send", "--send FILE --printer IP [--printer IP...] [--print]",
                 "take the printers and send them the work package FILE (a part or\n"
                 "project is sliced first, with --layer-thickness, --supports,\n"
                 "--platform and the transforms --scale, --rotate, --copies,\n"
                 "--layout, --interval and --hollow, --drain-hole, --drain-holes\n"
                 "as for --export-vxpr); --print starts the print"};
    send.options = sceneExportOptionNames() +
                   QStringList{QStringLiteral("--printer"), QStringLiteral("--print")};
    send.app = CliApp::GuiWhenDisplay; // the preview pictures of a package it slices
    send.run = printerHandler(
        [](CliContext &c, const CliRequest &r) { return runSend(c, r, c.out(), c.err()); });
    verbs.push_back(send);

    CliVerb control{"--control", "--control IP pause|stop|take|release",
                    "pause or continue, stop the print, take or release the printer"};
    control.run = printerHandler(
        [](CliContext &c, const CliRequest &r) { return runControl(r, c.out(), c.err()); });
    verbs.push_back(control);

    CliVerb board{"--board-firmware", "--board-firmware IP FILE [--query-interval SECONDS]",
                  "upgrade the printer's control board with the firmware FILE"};
    board.options = QStringList{QStringLiteral("--query-interval")};
    board.run = printerHandler(
        [](CliContext &c, const CliRequest &r) { return runBoardFirmware(r, c.out(), c.err()); });
    verbs.push_back(board);
    return verbs;
}
