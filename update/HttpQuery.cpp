#include "update/HttpQuery.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

QString HttpQuery::fileNameFor(const QUrl &url)
{
    const QString name = QFileInfo(url.path()).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("index.html");
    return name;
}

namespace
{

// Data held between the network and the file at most: a fast service does not fill memory
// ahead of the disk.
constexpr qint64 kDownloadBuffer = 1024 * 1024;

} // namespace

HttpQuery::HttpQuery(const QString &settingsKey, QObject *parent)
    : QObject(parent), m_settingsKey(settingsKey), m_idle(new QTimer(this))
{
    bool ok = false;
    const int idle = qEnvironmentVariableIntValue("RESINOR_UPDATE_INACTIVITY_TIMEOUT_MS", &ok);
    if (ok && idle > 0)
        m_idleMs = idle;
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        failDownload(tr("The update service sent nothing for %1 s.").arg(m_idleMs / 1000.0));
    });
}

HttpQuery::~HttpQuery()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_file) {
        m_file->close();
        m_file->remove();
    }
}

bool HttpQuery::isDownloading() const
{
    return m_reply && m_reply->isRunning() && m_file;
}

QString HttpQuery::downloadFolder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void HttpQuery::useProxyFor(const QUrl &url)
{
    // The service on this machine (a local stand-in) must never go through a proxy.
    const QString host = url.host();
    const bool local = host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
    m_manager.setProxy(local ? QNetworkProxy(QNetworkProxy::NoProxy)
                             : QNetworkProxy(QNetworkProxy::DefaultProxy));
}

QString HttpQuery::query(const QString &act, const QString &url)
{
    const QByteArray body = "act=" + act.toUtf8();
    const QUrl target(url);
    useProxyFor(target);
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    QNetworkReply *reply = m_manager.post(request, body);
    // Taken as it comes, up to the cap: a service that floods the reply is cut off there.
    reply->setReadBufferSize(kMaxQueryReply + 1);
    m_lastError.clear();
    m_lastReplyIncomplete = false;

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
        data += reply->read(kMaxQueryReply + 1 - data.size());
        if (data.size() > kMaxQueryReply ||
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxQueryReply) {
            tooLarge = true;
            loop.quit();
        }
    });
    timer.start(m_timeoutMs);
    if (reply->isRunning())
        loop.exec();

    QString result;
    if (tooLarge) {
        m_lastReplyIncomplete = true;
        reply->abort();
        m_lastError = QStringLiteral("the reply to %1 was larger than %2 MB")
                          .arg(act)
                          .arg(kMaxQueryReply / (1024 * 1024));
        qWarning().noquote() << "update query" << act << "failed:" << m_lastError;
    } else if (reply->isRunning()) {
        m_lastError = QStringLiteral("no answer within %1 ms").arg(m_timeoutMs);
        reply->abort();
        result = QStringLiteral("timeout");
    } else if (reply->error() != QNetworkReply::NoError) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result = status.isValid() ? QString::number(status.toInt()) : QString();
        m_lastError = reply->errorString();
        // A successful status whose body then broke off: the service was cut short.
        if (status.toInt() / 100 == 2) {
            m_lastReplyIncomplete = true;
            data += reply->readAll();
            m_lastError = QStringLiteral("the reply to %1 was cut off after %2 of %3 bytes (%4)")
                              .arg(act)
                              .arg(data.size())
                              .arg(reply->header(QNetworkRequest::ContentLengthHeader).toString(),
                                   reply->errorString());
        }
        qWarning().noquote() << "update query" << act << "failed:" << reply->errorString();
    } else {
        data += reply->read(kMaxQueryReply + 1 - data.size());
        result = QString::fromUtf8(data);
    }
    reply->deleteLater();
    return result;
}

QString HttpQuery::download(const QString &url)
{
    if (m_reply) {
        emit sError(tr("A download is already running."));
        return QString();
    }
    const QUrl target(url);
    const QString folder = downloadFolder();
    QSettings().setValue(m_settingsKey + QStringLiteral("DownloadFolder"), folder);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileNameFor(target));

    m_file = std::make_unique<QFile>(path + QStringLiteral(".part"));
    m_file->remove();
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        m_path.clear();
        emit sError(
            tr("Cannot create the download file %1: %2").arg(QDir::toNativeSeparators(path), why));
        return QString();
    }
    m_path = path;
    m_written = 0;
    m_expected = -1;
    m_abortReason.clear();
    useProxyFor(target);
    m_reply = m_manager.get(QNetworkRequest(target));
    m_reply->setReadBufferSize(kDownloadBuffer);
    m_idle->start(m_idleMs);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpQuery::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpQuery::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpQuery::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpQuery::onDownloadFinished);
    return path;
}

void HttpQuery::onHeaders()
{
    if (!m_reply || !m_abortReason.isEmpty())
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (status != 200) {
        // The reason phrase ("Not Found") tells the user more than the number alone.
        const QString reason =
            m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return failDownload(tr("The update service answered %1 instead of sending the file.")
                                .arg(reason.isEmpty()
                                         ? QString::number(status)
                                         : QStringLiteral("%1 %2").arg(status).arg(reason)));
    }
    if (!length.isValid())
        return failDownload(tr("The update service did not say how large the file is."));
    m_expected = length.toLongLong();
    const QStorageInfo disk(QFileInfo(m_path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && m_expected > disk.bytesAvailable())
        failDownload(tr("The file needs %1 MB but %2 has only %3 MB free.")
                         .arg(m_expected / (1024 * 1024))
                         .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()))
                         .arg(disk.bytesAvailable() / (1024 * 1024)));
}

void HttpQuery::failDownload(const QString &why)
{
    if (!m_reply || !m_abortReason.isEmpty())
        return;
    m_abortReason = why;
    m_reply->abort();
}

void HttpQuery::onReadyRead()
{
    if (!m_reply || !m_file || !m_abortReason.isEmpty())
        return;
    if (m_reply->isFinished() || m_reply->bytesAvailable() > 0)
        m_idle->start(m_idleMs);
    if (m_expected >= 0 && m_written + m_reply->bytesAvailable() > m_expected)
        return failDownload(
            tr("The update service sent more than the %1 bytes it announced.").arg(m_expected));
    m_written += m_file->write(m_reply->readAll());
}

void HttpQuery::onDownloadProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    qDebug() << "download progress" << bytesRead << "of" << totalBytes;
    emit sProgress(bytesRead, totalBytes);
}

void HttpQuery::onDownloadFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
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
    if (error.isEmpty() && status != 200) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        error = tr("The update service answered %1 instead of sending the file.")
                    .arg(reason.isEmpty() ? QString::number(status)
                                          : QStringLiteral("%1 %2").arg(status).arg(reason));
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (error.isEmpty() && !announced.isValid())
        error = tr("The update service did not say how large the file is.");
    if (error.isEmpty() && announced.toLongLong() != m_written) {
        error = tr("The download ended after %1 of %2 bytes.")
                    .arg(m_written)
                    .arg(announced.toLongLong());
    }
    if (error.isEmpty() && m_file) {
        // Only now the previous file of that name goes: a failed download never replaces it.
        QFile::remove(m_path);
        if (!m_file->rename(m_path))
            error = m_file->errorString();
    }
    if (!error.isEmpty()) {
        if (m_file)
            m_file->remove();
        qWarning().noquote() << "download of" << reply->url().toString() << "failed:" << error;
        m_path.clear();
        emit sError(error);
    }
    reply->deleteLater();
    m_reply = nullptr;
    m_file.reset();
    emit sFinished();
}

void HttpQuery::onCancel(bool)
{
    if (!m_reply || !m_reply->isRunning()) {
        emit sFinished();
        return;
    }
    m_reply->abort();
}
