#include "updater/queryer.h"

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

namespace
{

// Data held between the network and the file at most.
constexpr qint64 kDownloadBuffer = 1024 * 1024;

} // namespace

queryer::queryer(QObject *parent) : QObject(parent), m_idle(new QTimer(this))
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &queryer::onFinished);
    bool ok = false;
    const int idle = qEnvironmentVariableIntValue("RESINOR_UPDATE_INACTIVITY_TIMEOUT_MS", &ok);
    if (ok && idle > 0)
        m_idleMs = idle;
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        failDownload(tr("the update service sent nothing for %1 s").arg(m_idleMs / 1000.0));
    });
}

queryer::~queryer()
{
    if (m_download) {
        m_download->disconnect(this);
        m_download->abort();
    }
    if (m_file) {
        m_file->close();
        m_file->remove();
    }
}

QNetworkRequest queryer::request(const QString &url)
{
    const QUrl target(url);
    // A service on this machine never goes through a proxy.
    const bool local =
        target.host() == QLatin1String("localhost") || QHostAddress(target.host()).isLoopback();
    m_manager.setProxy(local ? QNetworkProxy(QNetworkProxy::NoProxy)
                             : QNetworkProxy(QNetworkProxy::DefaultProxy));
    return QNetworkRequest(target);
}

QByteArray queryer::post(const QString &url, const QByteArray &body)
{
    QNetworkReply *reply = m_manager.post(request(url), body);
    // Taken as it comes, up to the cap: a service that floods the reply is cut off there.
    reply->setReadBufferSize(kMaxReply + 1);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool tooLarge = false;
    QByteArray data;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge)
            return;
        data += reply->read(kMaxReply + 1 - data.size());
        if (data.size() > kMaxReply ||
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReply) {
            tooLarge = true;
            loop.quit();
        }
    });
    timer.start(m_timeoutMs);
    if (reply->isRunning())
        loop.exec();
    if (tooLarge) {
        reply->abort();
        m_error = true;
        m_reply = tr("The update service sent a reply larger than %1 MB.")
                      .arg(kMaxReply / (1024 * 1024))
                      .toUtf8();
    } else if (reply->isRunning()) {
        reply->abort();
        m_error = true;
        m_reply = tr("The update service did not answer in time.").toUtf8();
    } else if (reply->error() != QNetworkReply::NoError) {
        m_error = true;
        m_reply = reply->errorString().toUtf8();
    } else {
        m_error = false;
        data += reply->read(kMaxReply + 1 - data.size());
        m_reply = data;
    }
    reply->deleteLater();
    return m_reply;
}

QString queryer::download(const QString &url, const QByteArray &body, const QString &filePath)
{
    m_downloadOk = false;
    m_errorText.clear();
    m_file = std::make_unique<QFile>(filePath + QStringLiteral(".part"));
    m_file->remove();
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_errorText = m_file->errorString();
        m_file.reset();
        return QString();
    }
    m_filePath = filePath;
    m_written = 0;
    m_expected = -1;
    m_abortReason.clear();
    m_download = m_manager.post(request(url), body);
    m_download->setReadBufferSize(kDownloadBuffer);
    m_idle->start(m_idleMs);
    connect(m_download, &QNetworkReply::metaDataChanged, this, &queryer::onHeaders);
    connect(m_download, &QNetworkReply::readyRead, this, &queryer::onReadyRead);
    connect(m_download, &QNetworkReply::downloadProgress, this, &queryer::onDownloadProgress);
    return filePath;
}

void queryer::cancel()
{
    if (m_download)
        m_download->abort();
}

void queryer::onHeaders()
{
    if (!m_download || !m_abortReason.isEmpty())
        return;
    const int status = m_download->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_download->header(QNetworkRequest::ContentLengthHeader);
    if (status != 200)
        return failDownload(tr("the update service answered %1 instead of the file").arg(status));
    if (!length.isValid())
        return failDownload(tr("the update service did not say how large the file is"));
    m_expected = length.toLongLong();
    const QStorageInfo disk(QFileInfo(m_filePath).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && m_expected > disk.bytesAvailable())
        failDownload(tr("the file needs %1 MB but only %2 MB are free")
                         .arg(m_expected / (1024 * 1024))
                         .arg(disk.bytesAvailable() / (1024 * 1024)));
}

void queryer::failDownload(const QString &why)
{
    if (!m_download || !m_abortReason.isEmpty())
        return;
    m_abortReason = why;
    m_download->abort();
}

void queryer::onReadyRead()
{
    if (!m_download || !m_file || !m_abortReason.isEmpty())
        return;
    m_idle->start(m_idleMs);
    if (m_expected >= 0 && m_written + m_download->bytesAvailable() > m_expected)
        return failDownload(
            tr("the update service sent more than the %1 bytes it announced").arg(m_expected));
    m_written += m_file->write(m_download->readAll());
}

void queryer::onDownloadProgress(qlonglong received, qlonglong total)
{
    emit sProgress(QFileInfo(m_filePath).fileName(), received, total);
}

void queryer::onFinished(QNetworkReply *reply)
{
    if (reply != m_download)
        return; // a post(): its own loop reads it
    m_idle->stop();
    onReadyRead();
    QString error = m_abortReason;
    if (m_file) {
        m_file->flush();
        if (m_file->error() != QFileDevice::NoError)
            error = m_file->errorString();
        m_file->close();
    }
    if (error.isEmpty() && reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error.isEmpty() && status != 200)
        error = tr("the update service answered %1 instead of the file").arg(status);
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (error.isEmpty() && !announced.isValid())
        error = tr("the update service did not say how large the file is");
    if (error.isEmpty() && announced.toLongLong() != m_written)
        error = tr("the download ended after %1 of %2 bytes")
                    .arg(m_written)
                    .arg(announced.toLongLong());
    if (error.isEmpty()) {
        QFile::remove(m_filePath);
        if (!m_file->rename(m_filePath))
            error = m_file->errorString();
    }
    if (!error.isEmpty()) {
        m_file->remove();
        qWarning().noquote() << "download failed:" << error;
    }
    m_errorText = error;
    m_downloadOk = error.isEmpty();
    m_file.reset();
    m_download = nullptr;
    reply->deleteLater();
    emit sFinished();
}
