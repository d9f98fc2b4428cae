#pragma once

#include <QByteArray>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTimer;

// The updater's HTTP client: form POSTs (no content type is set) that wait in a nested event
// loop, and a POST whose reply is written to a file as it arrives. User-interface thread.
class queryer : public QObject
{
    Q_OBJECT
  public:
    explicit queryer(QObject *parent = nullptr);
    ~queryer() override;

    // POSTs body to url and waits for the reply (at most the time-out, 5 s unless set).
    // Returns the reply bytes; on a network error, a time-out or a reply larger than
    // kMaxReply the error text, and hasError() is true.
    QByteArray post(const QString &url, const QByteArray &body);
    static constexpr qint64 kMaxReply = 4 * 1024 * 1024;
    bool hasError() const { return m_error; }

    // POSTs body to url and writes the reply to filePath: first to "<filePath>.part", renamed to
    // filePath only when the reply is complete: a 200 reply whose Content-Length fits the free
    // space and is met exactly, without a pause longer than the inactivity timeout. Anything
    // else (a redirect, an error page, more or fewer bytes) fails and leaves no file; an
    // existing filePath is replaced only by a complete download. Returns filePath at once, empty
    // when the file cannot be created (errorText() says why); sFinished() follows the end of the
    // download.
    QString download(const QString &url, const QByteArray &body, const QString &filePath);
    // Aborts a running download (it then ends as failed).
    void cancel();
    bool isDownloading() const { return m_download != nullptr; }
    // True when the last download ended complete.
    bool downloadSucceeded() const { return m_downloadOk; }
    QString errorText() const { return m_errorText; }

    void setTimeout(int ms) { m_timeoutMs = ms; }
    // How long a download may go without data (30 s; RESINOR_UPDATE_INACTIVITY_TIMEOUT_MS).
    void setInactivityTimeout(int ms) { m_idleMs = ms; }

  signals:
    void sFinished();
    void sProgress(QString fileName, qlonglong received, qlonglong total);

  public slots:
    void onFinished(QNetworkReply *reply);
    void onReadyRead();
    void onDownloadProgress(qlonglong received, qlonglong total);

  private:
    QNetworkRequest request(const QString &url);
    void onHeaders();
    void failDownload(const QString &why);

    QNetworkAccessManager m_manager;
    QByteArray m_reply;
    bool m_error = false;
    int m_timeoutMs = 5000;
    QPointer<QNetworkReply> m_download;
    std::unique_ptr<QFile> m_file;
    QString m_filePath;
    qint64 m_written = 0;
    bool m_downloadOk = false;
    QString m_errorText;
    qint64 m_expected = -1;
    QString m_abortReason;
    int m_idleMs = 30000;
    QTimer *m_idle = nullptr;
};
