#include "app/AppServices.h"
#include "app/CDlpApplicationContext.h"
#include "app/CliPlatform.h"
#include "app/CrashHandler.h"
#include "app/cli/CommandLine.h"
#include "maintenance/ui/DeviceDetailsOpener.h"
#include "network/DiscoveryTarget.h"
#include "network/NetworkApp.h"
#include "render/HeadlessRenderServices.h"
#include "ui/CDlpMainWindow.h"
#include "update/UpdateService.h"

int main(int argc, char **argv)
{
    installLosslessFileNames();
    const QStringList args = commandLineArguments(argc, argv);
    AppServices services;
    services.render = Orvane3Ds::headlessRenderServices();
    services.showCrashReport = [&](const QString &code, const QString &address) {
        return CrashHandler::runReport(argc, argv, code, address);
    };
    if (isCommandLine(args))
        return runCommandLine(args, services);

    UpdateService::setCommandLineAddress(windowOptionValue(args, "--update-url"));
    setDiscoveryTargetOption(windowOptionValue(args, "--discovery-target"));
    registerDlpMainWindow(windowArguments(args));
    registerPrinterNetwork();
    registerDeviceDetailsDialog();
    // Qt sees only its own options: it would read "--platform 96,54,160" as its "-platform".
    QtArguments qt(argc, argv);
    CDlpApplicationContext app(qt.argc(), qt.argv());
    return app.exec();
}
