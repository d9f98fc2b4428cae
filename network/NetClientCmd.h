#pragma once

#include "geometry/IProgressable.h"
#include "network/PrinterProtocol.h"

#include <QPointer>
#include <QTcpSocket>

class CheckConnectTimer;
class NetClientTransfor;
class QTimer;

// The command channel to one printer: frames and sends messages, cuts the received stream into
// frames (one sParseCommand per frame), keeps the printer's property record and runs its file
// transfers. The reactions to the printer's text commands live in NetworkApp.
//
// A frame length the stream cannot be read past (negative or above the maximum) drops the
// connection (dropReason() says why); the printer is connected again at the next discovery.
class NetClientCmd : public QTcpSocket
{
    Q_OBJECT
  public:
    explicit NetClientCmd(QObject *parent = nullptr, int keepAliveIntervalMs = 9000);
    ~NetClientCmd() override;

    // The property record: get() returns the empty text for a missing key.
    QString get(const QString &key) const { return m_properties.value(key); }
    void set(const QString &key, const QString &value) { m_properties.insert(key, value); }
    const PrinterProtocol::PropertyMap &properties() const { return m_properties; }
    PrinterProtocol::PropertyMap *mutableProperties() { return &m_properties; }

    // Why the connection was dropped or closed; empty while it is open.
    QString dropReason() const { return m_dropReason; }

    // The encoding of texts to and from this printer (PrinterProtocol.h).
    PrinterProtocol::TextEncoding textEncoding() const { return m_textEncoding; }
    void setTextEncoding(PrinterProtocol::TextEncoding encoding) { m_textEncoding = encoding; }

    quint16 transferPort() const { return m_transferPort; }
    void setTransferPort(quint16 port) { m_transferPort = port; }
    // True from the send-file request until the transfer has ended.
    bool isTransferring() const { return m_transferring || m_transfer != nullptr; }
    NetClientTransfor *transfer() const { return m_transfer; }
    CheckConnectTimer *keepAlive() const { return m_keepAlive; }

    // Installed by the printer card; every new transfer connection reports to it.
    void setProgressCallback(IProgressable::Callback callback) { m_progress = std::move(callback); }
    // How long a transfer connection may take to open.
    void setTransferConnectTimeout(int ms) { m_transferConnectTimeoutMs = ms; }
    // How long the printer may take to confirm a file once its last byte is written: baseMs plus
    // per100MbMs for every started 100 MB of the file (a printer unpacks a large package before
    // it answers).
    void setTransferConfirmTimeout(int baseMs, int per100MbMs = 0)
    {
        m_confirmTimeoutMs = baseMs;
        m_confirmPer100MbMs = per100MbMs;
    }
    // The confirmation wait for a file of size bytes with the timeouts above.
    static qint64 confirmTimeoutFor(qint64 size, int baseMs, int per100MbMs);

    // The send-file request: remembers path as "transforFilename" and opens the transfer
    // connection ("fileType" and "afterPrint" are read when the printer asks for them). While a
    // transfer to this printer is pending the request is refused (sTransferFinished with false)
    // before anything is changed; the overload sets "fileType" (and "afterPrint" unless null)
    // only once the request is accepted.
    void sendFile(const QString &path);
    void sendFile(const QString &path, const QString &fileType,
                  const QString &afterPrint = QString());
    // Whether a transfer to this printer is open or waiting for its confirmation.
    bool transferPending() const { return m_transfer || m_confirmTimer; }
    // Every byte is written and the printer's confirmation is awaited.
    bool awaitingConfirmation() const { return m_confirmTimer != nullptr; }
    // Answer to the printer's "transforlink": announces the file.
    void announceTransfer();
    // Answer to the printer's "transforbegin": starts streaming the file.
    void startStreaming();
    // The printer's "transforend".
    void transferEnded();

  public slots:
    void readByte();
    // Frames data and sends it; dropped with a log line unless connected.
    void writeBytes(QByteArray data);
    void transforCreate();
    void transforDestroy();
    void onError(QAbstractSocket::SocketError error);
    void onTransError(QString err);

  signals:
    void sParseCommand(NetClientCmd *client, QByteArray cmd);
    // A transfer ended: ok only when every byte was written and the printer confirmed the file
    // ("transforend"); otherwise error says why (connection lost, printer gone, no
    // confirmation within the confirmation time). Emitted once per send-file request.
    void sTransferFinished(NetClientCmd *client, bool ok, QString error);
    // The printer confirmed the received file ("transforend").
    void sTransferConfirmed(NetClientCmd *client);
    // Every byte of the file is written; the printer's confirmation is awaited for timeoutMs.
    void sAwaitingConfirmation(NetClientCmd *client, qint64 timeoutMs);
    // A "dev_infos" changed the property record.
    void sPropertiesChanged(NetClientCmd *client);

  private:
    void endTransfer(const QString &error);
    void reportTransfer(bool ok, const QString &error);

    PrinterProtocol::FrameDecoder m_decoder;
    QString m_dropReason;
    PrinterProtocol::TextEncoding m_textEncoding = PrinterProtocol::TextEncoding::Utf8;
    PrinterProtocol::PropertyMap m_properties;
    quint16 m_transferPort = 0;
    bool m_transferring = false;
    CheckConnectTimer *m_keepAlive;
    NetClientTransfor *m_transfer = nullptr;
    QTimer *m_transferConnectTimer = nullptr;
    QString m_transferError;
    IProgressable::Callback m_progress;
    int m_transferConnectTimeoutMs = 30000; // to open the transfer, and then to begin it
    bool m_transferConnected = false;
    int m_confirmTimeoutMs = 60000;
    int m_confirmPer100MbMs = 30000;
    // Every byte is written; the printer's "transforend" is still to come.
    QTimer *m_confirmTimer = nullptr;
    bool m_confirmedEarly = false;
};
