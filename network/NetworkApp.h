#pragma once

#include "app/IPrinterNetwork.h"
#include "network/DeviceInfos.h"
#include "network/LocalIdentity.h"
#include "network/PrinterProtocol.h"

#include <QHostAddress>
#include <QMap>
#include <QObject>

class NetClientCmd;
class NetClientScaner;
class QTimer;

// Settings of the printer network; the defaults are the program's.
struct NetworkOptions {
    QHostAddress discoveryTarget;     // null = discovery sends nothing
    quint16 discoveryBindPort = 7777; // 0 = any free port
    quint16 printerPort = 7777;       // UDP discovery and TCP command port of the printers
    int linkTimeoutMs = 2000;
    int transferConnectTimeoutMs = 30000;
    int keepAliveIntervalMs = 9000;
    // The wait for a printer's confirmation after the last byte of a file: the base plus the
    // second value for every started 100 MB (NetClientCmd::setTransferConfirmTimeout).
    int confirmTimeoutMs = 60000;
    int confirmPer100MbMs = 30000;
    // Texts to and from the printers: the setting "network/textEncoding", "utf-8" (default) or
    // "gbk".
    PrinterProtocol::TextEncoding textEncoding = PrinterProtocol::TextEncoding::Utf8;

    // The program's settings: target by `discoveryOption` (the value of --discovery-target),
    // environment, settings key or default (DiscoveryTarget.h), bind port from
    // RESINOR_DISCOVERY_PORT; the confirmation wait from the settings "network/confirmTimeout" and
    // "network/confirmSecondsPer100MB" (seconds) or the environment variables
    // RESINOR_CONFIRM_TIMEOUT_MS and RESINOR_CONFIRM_PER_100MB_MS.
    static NetworkOptions fromEnvironment(const QString &discoveryOption = QString());
};

// The network manager: discovery, the connected printers (DeviceInfos) and the reactions to
// their text commands. An ordinary event-driven object on the user-interface thread. Connecting is
// asynchronous (bounded by linkTimeoutMs), so the event loop is never blocked by network work.
class NetworkApp : public QObject, public IPrinterNetwork
{
    Q_OBJECT
  public:
    explicit NetworkApp(QObject *parent = nullptr,
                        const NetworkOptions &options = NetworkOptions::fromEnvironment());
    ~NetworkApp() override;

    DeviceInfos devices() const { return m_devices; }
    NetClientCmd *device(const QString &ip) const;
    NetClientScaner *scanner() const { return m_scanner; }
    const NetworkOptions &options() const { return m_options; }
    // The identity sent in "authenticate" and in holds.
    LocalIdentity identity() const { return m_identity; }
    void setIdentity(const LocalIdentity &identity) { m_identity = identity; }

    // Sends the file to every listed printer whose property selectKey is "1", with "fileType"
    // fileType; returns how many transfers were started.
    int sendToSelected(const QString &path, const QString &fileType, const QString &selectKey);

    // IPrinterNetwork
    void queryDevices() override { onQueryDeviceInfo(); }
    int sendPrintPackage(const QString &path) override;
    // Sends to the printers marked "isManagerSelected" and clears every such mark.
    int sendUpgradePackage(const QString &path) override;
    // Logs "<address>:is transforing...." for every busy printer.
    bool isTransferIdle() const override;

    // Binary helpers on a printer's command channel.
    void requestHolder(NetClientCmd *client);
    void requestHold(NetClientCmd *client, bool take);
    void requestDetails(NetClientCmd *client);

  public slots:
    // Reports the current list at once, then sends the discovery question.
    void onQueryDeviceInfo();
    void linkDevice(QString IP);
    void linkDevice(QStringList IP);
    void reportDeviceInfo();
    void disconnectClientCmd();
    // Ignores empty and binary payloads (their askers listen themselves); text goes on.
    void onParseCommand(NetClientCmd *client, QByteArray cmd);
    void onAsciiParseCommand(NetClientCmd *client, QByteArray cmd);

  signals:
    void sParseCommand(NetClientCmd *client, QByteArray cmd);
    void sScanning(QByteArray data);
    void updateDeviceList(DeviceInfos clientList);
    // A connection attempt failed (refused or timed out) with the reason.
    void sLinkFailed(QString IP, QString reason);
    // An open connection ended (the printer closed it, or sent what cannot be read) and the
    // printer left the list.
    void sDeviceLost(QString IP, QString reason);
    // Relays of every printer's transfer outcome and record changes.
    void sTransferFinished(NetClientCmd *client, bool ok, QString error);
    void sTransferConfirmed(NetClientCmd *client);
    void sAwaitingConfirmation(NetClientCmd *client, qint64 timeoutMs);
    void sPropertiesChanged(NetClientCmd *client);

  private:
    void removeClient(NetClientCmd *client);

    NetworkOptions m_options;
    LocalIdentity m_identity;
    NetClientScaner *m_scanner;
    DeviceInfos m_devices;
    QMap<QString, NetClientCmd *> m_connecting;
};
