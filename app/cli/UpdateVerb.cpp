#include "app/cli/CliVerb.h"

#include "app/COrvaneAppConfig.h"
#include "app/cli/CliContext.h"
#include "app/cli/JsonLine.h"
#include "update/DlpPCUpdater.h"
#include "update/UpdateService.h"

// --check-update: asks the update service for "windows_latestversion" and prints one JSON
// object with the current version and, on success, the offered version and download address,
// else the failure message. Exit status 0 when the service answered (a new version or not), 1
// on a failed check.

namespace
{

int runCheckUpdate(CliContext &context, const CliRequest &request)
{
    if (!request.files.isEmpty()) {
        context.message(QStringLiteral("--check-update takes only --update-url URL, not %1")
                            .arg(request.files.first()));
        return kCliUsage;
    }
    if (!request.updateUrl.isEmpty())
        UpdateService::setCommandLineAddress(request.updateUrl);
    const QString current = Orvane3Ds::COrvaneAppConfig().softwareVersion();
    DlpPCUpdater updater(current);
    const HttpUpgrade::Result result =
        updater.checkVersion(QStringLiteral("windows_latestversion"), current);
    JsonLine line;
    line.add("current_version", current).add("service", updater.endpoint());
    bool answered = result.first;
    if (result.first) {
        const QStringList found = result.second.toStringList();
        line.add("new_version", true)
            .add("offered_version", found.value(0))
            .add("download_url", found.value(2));
    } else {
        const QString message = result.second.toString();
        // "No new version" is an answer of the service, not a failed check.
        answered = message == QLatin1String("No new version to upgrade");
        line.add("new_version", false).add("message", message);
    }
    context.writeLine(line);
    return answered ? kCliDone : kCliFailed;
}

} // namespace

std::vector<CliVerb> updateVerbs()
{
    CliVerb check{"--check-update", "--check-update [--update-url URL]",
                  "ask the update service for a newer Resinor and print one JSON\n"
                  "object (exit 0 when the service answered, 1 when the check\n"
                  "failed); the address also comes from RESINOR_UPDATE_URL or the\n"
                  "setting update/serviceUrl"};
    check.run = runCheckUpdate;
    return {check};
}
