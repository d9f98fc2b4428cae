#include "app/cli/CliVerb.h"

#include "app/cli/CliContext.h"
#include "maintenance/DeviceMaintenance.h"
#include "maintenance/SshConnection.h"
#include "maintenance/SshLoginSettings.h"
#include "maintenance/dsshsession.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTextStream>

// --maintain: one maintenance operation on a printer's controller over SSH, each step printed.
// The password comes from the settings or RESINOR_SSH_PASSWORD, never from the command line.

namespace
{

struct Request {
    QString host;
    QString operation;
    QString path;
};

bool needsPath(const QString &operation)
{
    return operation != QLatin1String("reset-calibration");
}

bool knownOperation(const QString &operation)
{
    static const char *const operations[] = {"calibration",       "light-power",   "material",
                                             "reset-calibration", "system-config", "core-dump"};
    for (const char *o : operations)
        if (operation == QLatin1String(o))
            return true;
    return false;
}

// Reads IP OPERATION [FILE|DIR] from the files of the command line.
bool parseOperands(const QStringList &positional, Request *request, QString *error)
{
    if (positional.size() < 2) {
        *error = QStringLiteral("--maintain needs a printer address and an operation");
        return false;
    }
    request->host = positional.at(0);
    request->operation = positional.at(1);
    if (QHostAddress(request->host).isNull() && request->host.contains(QLatin1Char(' '))) {
        *error = QStringLiteral("not a printer address: %1").arg(request->host);
        return false;
    }
    if (!knownOperation(request->operation)) {
        *error = QStringLiteral("unknown operation %1").arg(request->operation);
        return false;
    }
    const int expected = needsPath(request->operation) ? 3 : 2;
    if (positional.size() != expected) {
        *error = needsPath(request->operation)
                     ? QStringLiteral("%1 needs one %2")
                           .arg(request->operation, request->operation == QLatin1String("core-dump")
                                                        ? QStringLiteral("folder")
                                                        : QStringLiteral("file"))
                     : QStringLiteral("%1 takes no file").arg(request->operation);
        return false;
    }
    if (expected == 3)
        request->path = positional.at(2);
    return true;
}

int runMaintain(CliContext &context, const CliRequest &cli)
{
    QTextStream &out = context.out();
    QTextStream &err = context.err();
    Request request;
    QString error;
    if (!parseOperands(cli.files, &request, &error)) {
        context.message(error);
        return kCliUsage;
    }
    SshLoginSettings login = SshLoginSettings::load();
    const QByteArray envPassword = qgetenv("RESINOR_SSH_PASSWORD");
    if (!envPassword.isEmpty())
        login.password = QString::fromLocal8Bit(envPassword);
    if (cli.sshPort)
        login.port = *cli.sshPort;
    if (cli.sshUser)
        login.user = *cli.sshUser;
    if (cli.sshIdentity)
        login.identityFile = *cli.sshIdentity;
    const QString path =
        request.path.isEmpty() ? QString() : QFileInfo(request.path).absoluteFilePath();
    if (!path.isEmpty()) {
        const bool folder = request.operation == QLatin1String("core-dump");
        if (folder ? !QFileInfo(path).isDir() : !QFileInfo(path).isFile()) {
            err << "Resinor: no such " << (folder ? "folder " : "file ") << request.path << '\n';
            return 1;
        }
    }

    auto step = [&](const QString &text) {
        out << "maintain: " << text << '\n';
        out.flush();
    };
    // Failures go where every other verb puts them: standard error, prefixed "Resinor:".
    auto fail = [&](const QString &failedStep, const QString &why) {
        out.flush();
        err << "Resinor: printer " << request.host << ": failed: " << failedStep << ": " << why
            << '\n';
        err.flush();
        return 1;
    };
    dsshsession *session = dsshsession::instance();
    login.applyTo(session);
    step(QStringLiteral("connect: %1@%2 port %3").arg(login.user, request.host).arg(login.port));
    QSsh::SshConnection *connection = session->connect(request.host, login.user, login.password);
    if (!connection) {
        const QString why = session->lastConnectTimedOut() ? QStringLiteral("ssh connect time out")
                                                           : session->lastError();
        return fail(QStringLiteral("connect"), why);
    }

    DeviceMaintenance maintenance(connection);
    QObject::connect(&maintenance, &DeviceMaintenance::sStep, [&](const QString &s) { step(s); });
    QObject::connect(&maintenance, &DeviceMaintenance::sProgress, [&](const QString &m, int p) {
        if (p == 100)
            step(QStringLiteral("progress: %1 %2%").arg(m).arg(p));
    });
    DeviceMaintenance::Outcome outcome;
    const QString &op = request.operation;
    if (op == QLatin1String("calibration"))
        outcome = maintenance.uploadCalibration(path);
    else if (op == QLatin1String("light-power"))
        outcome = maintenance.uploadLightPowerImage(path);
    else if (op == QLatin1String("material"))
        outcome = maintenance.uploadMaterial(path);
    else if (op == QLatin1String("reset-calibration"))
        outcome = maintenance.resetCalibration();
    else if (op == QLatin1String("system-config"))
        outcome = maintenance.installSystemConfig(path);
    else
        outcome = maintenance.downloadCoreDump(path);

    if (!outcome.ok) {
        return fail(outcome.failedStep, outcome.error);
    }
    step(QStringLiteral("done: %1 on %2").arg(op, request.host));
    return kCliDone;
}

} // namespace

std::vector<CliOption> maintainOptions()
{
    return {
        {"--ssh-port", "N", "the SSH port of --maintain (default: the setting, else 22)",
         [](CliRequest &r, const QString &v) {
             bool ok = false;
             const int port = v.toInt(&ok);
             if (!ok || port <= 0 || port > 65535)
                 return QStringLiteral("--ssh-port needs a port number from 1 to 65535");
             r.sshPort = quint16(port);
             return QString();
         }},
        {"--ssh-user", "NAME", "the SSH user of --maintain",
         [](CliRequest &r, const QString &v) {
             if (v.isEmpty())
                 return QStringLiteral("--ssh-user needs a value");
             r.sshUser = v;
             return QString();
         }},
        {"--ssh-identity", "KEYFILE", "the private key --maintain logs in with",
         [](CliRequest &r, const QString &v) {
             if (v.isEmpty())
                 return QStringLiteral("--ssh-identity needs a value");
             if (!QFileInfo(v).isFile())
                 return QStringLiteral("--ssh-identity: no such key file %1").arg(v);
             r.sshIdentity = v;
             return QString();
         }},
        {"--ssh-password", nullptr,
         "not taken: the password is the setting ssh/password or\n"
         "RESINOR_SSH_PASSWORD",
         [](CliRequest &, const QString &) {
             return QStringLiteral("the password is not taken from the command line; use the "
                                   "setting ssh/password or RESINOR_SSH_PASSWORD");
         }},
    };
}

std::vector<CliVerb> maintainVerbs()
{
    CliVerb maintain{"--maintain", "--maintain IP OPERATION [FILE|DIR]",
                     "maintain a printer's controller over SSH; OPERATION is one of\n"
                     "  calibration FILE      send a light-engine calibration file (.ini)\n"
                     "  light-power FILE      send a light-power test image (.bmp)\n"
                     "  material FILE         send a material data file (.ini)\n"
                     "  reset-calibration     remove the light-engine calibration\n"
                     "  system-config FILE    install a system configuration package\n"
                     "                        (.zip) and reboot\n"
                     "  core-dump DIR         fetch the core file bundle corefile.tar.gz\n"
                     "                        into DIR\n"
                     "the password is the setting ssh/password or the environment\n"
                     "variable RESINOR_SSH_PASSWORD, never the command line; each step\n"
                     "is printed, a failed one on stderr"};
    maintain.options =
        QStringList{QStringLiteral("--ssh-port"), QStringLiteral("--ssh-user"),
                    QStringLiteral("--ssh-identity"), QStringLiteral("--ssh-password")};
    maintain.run = runMaintain;
    return {maintain};
}
