#include "app/AppServices.h"
#include "app/CliPlatform.h"
#include "app/cli/CommandLine.h"
#include "app/shell/CrashReport.h"
#include "network/NetworkApp.h"
#include "render/HeadlessRenderServices.h"
#include "ui/CDlpMainWindow.h"
#include "update/UpdateService.h"

namespace
{

// The composition root: the services the command line and the window use, made once. The
// run-wide options of the window ("--discovery-target", "--update-url") configure them.
AppServices programServices(int &argc, char **argv, const QStringList &args)
{
    AppServices services;
    services.render = Orvane3Ds::headlessRenderServices();
    services.showCrashReport = [&argc, argv](const QString &code, const QString &address) {
        return showCrashReport(argc, argv, code, address);
    };
    const QString discoveryTarget = windowOptionValue(args, "--discovery-target");
    services.createPrinterNetwork = [discoveryTarget](QObject *parent) -> IPrinterNetwork * {
        return new NetworkApp(parent, NetworkOptions::fromEnvironment(discoveryTarget));
    };
    return services;
}

} // namespace

int main(int argc, char **argv)
{
    installLosslessFileNames();
    const QStringList args = commandLineArguments(argc, argv);
    const AppServices services = programServices(argc, argv, args);
    if (isCommandLine(args))
        return runCommandLine(args, services);
    UpdateService::setCommandLineAddress(windowOptionValue(args, "--update-url"));
    // Qt sees only its own options: it would read "--platform 96,54,160" as its "-platform".
    QtArguments qt(argc, argv);
    return runWindow(qt.argc(), qt.argv(), windowArguments(args), services);
}
