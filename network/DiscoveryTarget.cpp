#include "network/DiscoveryTarget.h"

#include "network/PrinterProtocol.h"

#include <QHostAddress>
#include <QSettings>

namespace
{

DiscoveryTarget checked(const QString &value, const char *source)
{
    DiscoveryTarget target;
    target.source = QLatin1String(source);
    QHostAddress address;
    if (address.setAddress(value.trimmed()) &&
        address.protocol() == QAbstractSocket::IPv4Protocol) {
        target.address = address.toString();
    } else {
        target.error = QStringLiteral("the discovery target \"%1\" (%2) is not an IPv4 address")
                           .arg(value, target.source);
    }
    return target;
}

} // namespace

QString defaultDiscoveryTarget()
{
    return QStringLiteral("255.255.255.255");
}

DiscoveryTarget resolveDiscoveryTarget(const QString &option)
{
    if (!option.isEmpty())
        return checked(option, "option");
    const QString env = qEnvironmentVariable("RESINOR_DISCOVERY_TARGET");
    if (!env.isEmpty())
        return checked(env, "environment");
    const QString stored = QSettings().value(QStringLiteral("network/discoveryTarget")).toString();
    if (!stored.isEmpty())
        return checked(stored, "settings");
    return checked(defaultDiscoveryTarget(), "default");
}

quint16 discoveryBindPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("RESINOR_DISCOVERY_PORT").toUInt(&ok);
    return ok && port <= 0xFFFF ? quint16(port) : PrinterProtocol::kPort;
}
