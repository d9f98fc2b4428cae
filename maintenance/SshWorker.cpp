#include "maintenance/SshWorker.h"

#include "maintenance/HostKeyStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <libssh/libssh.h>
#include <libssh/server.h> // ssh_send_keepalive, which clients use too
#include <libssh/sftp.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace QSsh
{

namespace
{

constexpr int kChunk = 32 * 1024;
constexpr int kPollMs = 20;
// Appended to an upload's target name while the copy is under way.
constexpr char kPartSuffix[] = ".resinor-part";

// Quotes a path for the printer's POSIX shell.
QByteArray shellQuote(QByteArray text)
{
    text.replace('\'', "'\\''");
    return '\'' + text + '\'';
}

QString sftpErrorText(sftp_session sftp, ssh_session session)
{
    switch (sftp_get_error(sftp)) {
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
        return QStringLiteral("No such file or directory");
    case SSH_FX_PERMISSION_DENIED:
        return QStringLiteral("Permission denied");
    case SSH_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("File already exists");
    case SSH_FX_WRITE_PROTECT:
        return QStringLiteral("Write-protected filesystem");
    case SSH_FX_NO_MEDIA:
        return QStringLiteral("No media");
    case SSH_FX_CONNECTION_LOST:
        return QStringLiteral("Connection lost");
    default:
        break;
    }
    const QString text = QString::fromUtf8(ssh_get_error(session));
    return text.isEmpty() ? QStringLiteral("SFTP failure") : text;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// The progress text the jobs parse: "progress|<percent>|<file name>|<size>".
QString progressText(int percent, const QString &name, qint64 total)
{
    return QStringLiteral("progress|%1|%2|%3").arg(percent).arg(name, sizeText(total));
}

int percentOf(qint64 done, qint64 total)
{
    return total <= 0 ? 100 : int(done * 100 / total);
}

} // namespace

// Watches one socket from a thread of its own: libssh's SFTP calls block without a time limit,
// and only shutting the socket down makes them return.
class InactivityWatch
{
  public:
    InactivityWatch() : m_thread([this] { run(); }) {}
    ~InactivityWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void arm(int fd, int timeoutMs, SshWorker::CancelFlag cancel,
             std::shared_ptr<std::atomic_bool> shutdown)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fd = fd;
        m_timeoutMs = qMax(timeoutMs, 1);
        m_cancel = std::move(cancel);
        m_shutdown = std::move(shutdown);
        m_since = std::chrono::steady_clock::now();
        m_fired = false;
        m_wake.notify_all();
    }
    void disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fd = -1;
        m_cancel.reset();
        m_shutdown.reset();
    }
    bool fired() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }
    int timeoutMs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_timeoutMs;
    }

  private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Clock::time_point stopAsked{};
        while (!m_quit) {
            if (m_fd < 0) {
                stopAsked = {};
                m_wake.wait(lock);
                continue;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(qBound(5, m_timeoutMs / 8, 250)));
            if (m_quit || m_fd < 0)
                continue;
            const auto now = Clock::now();
            qint64 quietMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - m_since).count();
            tcp_info info{};
            socklen_t length = sizeof info;
            if (::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
                quietMs = qMin<qint64>(quietMs, info.tcpi_last_data_recv);
            // A request told to stop gets a moment to notice between chunks; one stuck in a
            // blocking call is cut off.
            const bool stop = (m_cancel && m_cancel->load()) || (m_shutdown && m_shutdown->load());
            if (stop && stopAsked == Clock::time_point{})
                stopAsked = now;
            const bool stopOverdue = stop && now - stopAsked > std::chrono::milliseconds(500);
            if (quietMs >= m_timeoutMs || stopOverdue) {
                m_fired = !stop;
                ::shutdown(m_fd, SHUT_RDWR);
                m_fd = -1;
            }
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    int m_fd = -1;
    int m_timeoutMs = 30000;
    bool m_fired = false;
    Clock::time_point m_since;
    SshWorker::CancelFlag m_cancel;
    std::shared_ptr<std::atomic_bool> m_shutdown;
    std::thread m_thread;
};

SshWorker::SshWorker(std::shared_ptr<std::atomic_bool> shutdown)
    : m_shutdown(std::move(shutdown)), m_watch(std::make_unique<InactivityWatch>())
{
}

void SshWorker::watch(const CancelFlag &cancel)
{
    if (m_session && ssh_get_fd(m_session) >= 0)
        m_watch->arm(ssh_get_fd(m_session), m_parameters.inactivityTimeoutMs, cancel, m_shutdown);
}

void SshWorker::unwatch()
{
    m_watch->disarm();
}

QString SshWorker::silenceText() const
{
    if (!m_watch->fired())
        return {};
    const double seconds = m_watch->timeoutMs() / 1000.0;
    return QStringLiteral("%1 stopped answering: nothing arrived for %2 s")
        .arg(m_parameters.host, QString::number(seconds, 'g', 3));
}

void SshWorker::sendKeepalive()
{
    // Sent without waiting for the answer; the answer counts as traffic for the watch.
    ssh_set_blocking(m_session, 0);
    ssh_send_keepalive(m_session);
    ssh_set_blocking(m_session, 1);
}

SshWorker::~SshWorker()
{
    closeSession();
}

bool SshWorker::isConnected() const
{
    return m_session && ssh_is_connected(m_session);
}

QString SshWorker::sessionError() const
{
    return m_session ? QString::fromUtf8(ssh_get_error(m_session)) : QString();
}

void SshWorker::closeSession()
{
    for (sftp_session sftp : qAsConst(m_sftp))
        sftp_free(sftp);
    m_sftp.clear();
    if (m_session) {
        if (ssh_is_connected(m_session))
            ssh_disconnect(m_session);
        ssh_free(m_session);
        m_session = nullptr;
    }
}

void SshWorker::lostConnection()
{
    closeSession();
    emit disconnected();
}

void SshWorker::connectToHost(const SshConnectionParameters &parameters)
{
    closeSession();
    m_parameters = parameters;
    m_session = ssh_new();
    if (!m_session) {
        emit connectionError(SshInternalError, QStringLiteral("Cannot create an SSH session"), {},
                             {});
        return;
    }
    // Only what the parameters say counts: no ~/.ssh/config, no agent, no default keys.
    bool processConfig = false;
    ssh_options_set(m_session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    const QByteArray host = parameters.host.toUtf8();
    const QByteArray user = parameters.userName.toUtf8();
    unsigned int port = parameters.port;
    long timeout = parameters.timeout > 0 ? parameters.timeout : 30;
    ssh_options_set(m_session, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(m_session, SSH_OPTIONS_PORT, &port);
    ssh_options_set(m_session, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(m_session, SSH_OPTIONS_TIMEOUT, &timeout);
    // Each SFTP write waits for its answer: without this a delayed acknowledgement holds up
    // every round trip and uploads crawl.
    int noDelay = 1;
    ssh_options_set(m_session, SSH_OPTIONS_NODELAY, &noDelay);

    // Connect without blocking so that a shutdown does not wait for the network timeout.
    ssh_set_blocking(m_session, 0);
    QDeadlineTimer deadline(timeout * 1000);
    int rc = SSH_AGAIN;
    while ((rc = ssh_connect(m_session)) == SSH_AGAIN) {
        if (m_shutdown->load())
            return closeSession();
        if (deadline.hasExpired()) {
            closeSession();
            emit connectionError(SshTimeoutError,
                                 QStringLiteral("Timeout connecting to %1").arg(parameters.host),
                                 {}, {});
            return;
        }
        QThread::msleep(5);
    }
    ssh_set_blocking(m_session, 1);
    if (rc != SSH_OK) {
        const QString text = sessionError();
        closeSession();
        emit connectionError(SshSocketError, text, {}, {});
        return;
    }

    QString text, presented, known;
    if (!checkHostKey(&text, &presented, &known)) {
        closeSession();
        emit connectionError(SshHostKeyError, text, presented, known);
        return;
    }
    if (!authenticate(&text)) {
        closeSession();
        emit connectionError(SshAuthenticationError, text, {}, {});
        return;
    }
    emit connected();
}

bool SshWorker::checkHostKey(QString *text, QString *presented, QString *known)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(m_session, &key) != SSH_OK) {
        *text = QStringLiteral("The server did not present a host key");
        return false;
    }
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    const int rc = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength);
    ssh_key_free(key);
    if (rc != SSH_OK) {
        *text = QStringLiteral("Cannot read the server's host key");
        return false;
    }
    char *fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    *presented = QString::fromLatin1(fingerprint);
    ssh_string_free_char(fingerprint);
    ssh_clean_pubkey_hash(&hash);

    if (m_parameters.hostKeyCheckingMode == SshConnectionParameters::HostKeyCheckingNone ||
        m_parameters.hostKeyDatabase.isEmpty())
        return true;
    HostKeyStore store(m_parameters.hostKeyDatabase);
    const QString id = m_parameters.hostKeyId();
    *known = store.fingerprint(id);
    if (known->isEmpty()) {
        QString error;
        if (!store.store(id, *presented, &error)) {
            *text = QStringLiteral("Cannot record the host key of %1 in %2: %3")
                        .arg(id, store.path(), error);
            return false;
        }
        return true;
    }
    if (*known == *presented)
        return true;
    *text = QStringLiteral("The host key of %1 has changed: it was %2 and is now %3. "
                           "Someone may be impersonating the printer; connect only after "
                           "accepting the new key.")
                .arg(id, *known, *presented);
    return false;
}

bool SshWorker::authenticate(QString *text)
{
    const QByteArray password = m_parameters.password.toUtf8();
    const auto type = m_parameters.authenticationType;
    const bool tryKey =
        type != SshConnectionParameters::AuthenticationTypeTryAllPasswordBasedMethods;
    const bool tryPassword = type != SshConnectionParameters::AuthenticationTypePublicKey;

    int rc = ssh_userauth_none(m_session, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return true;
    if (rc == SSH_AUTH_ERROR) {
        *text = sessionError();
        return false;
    }
    const int methods = ssh_userauth_list(m_session, nullptr);
    if (tryKey && !m_parameters.privateKeyFile.isEmpty() && (methods & SSH_AUTH_METHOD_PUBLICKEY)) {
        ssh_key key = nullptr;
        const QByteArray path = QFile::encodeName(m_parameters.privateKeyFile);
        if (ssh_pki_import_privkey_file(path.constData(), nullptr, nullptr, nullptr, &key) !=
            SSH_OK) {
            if (!tryPassword) {
                *text = QStringLiteral("Cannot read the private key %1")
                            .arg(m_parameters.privateKeyFile);
                return false;
            }
        } else {
            rc = ssh_userauth_publickey(m_session, nullptr, key);
            ssh_key_free(key);
            if (rc == SSH_AUTH_SUCCESS)
                return true;
        }
    }
    if (tryPassword && (methods & SSH_AUTH_METHOD_PASSWORD)) {
        rc = ssh_userauth_password(m_session, nullptr, password.constData());
        if (rc == SSH_AUTH_SUCCESS)
            return true;
    }
    if (tryPassword && (methods & SSH_AUTH_METHOD_INTERACTIVE)) {
        rc = ssh_userauth_kbdint(m_session, nullptr, nullptr);
        while (rc == SSH_AUTH_INFO) {
            const int prompts = ssh_userauth_kbdint_getnprompts(m_session);
            for (int i = 0; i < prompts; ++i)
                ssh_userauth_kbdint_setanswer(m_session, unsigned(i), password.constData());
            rc = ssh_userauth_kbdint(m_session, nullptr, nullptr);
        }
        if (rc == SSH_AUTH_SUCCESS)
            return true;
    }
    *text = QStringLiteral("Authentication of %1 on %2 failed: the user name, password or key "
                           "was not accepted")
                .arg(m_parameters.userName, m_parameters.host);
    return false;
}

void SshWorker::disconnectFromHost()
{
    if (!m_session)
        return;
    closeSession();
    emit disconnected();
}

void SshWorker::runProcess(quint64 id, const QByteArray &command, CancelFlag cancel)
{
    if (!isConnected()) {
        emit processClosed(id, 0, -1, QStringLiteral("Connection is not established"));
        return;
    }
    ssh_channel channel = ssh_channel_new(m_session);
    if (!channel || ssh_channel_open_session(channel) != SSH_OK ||
        ssh_channel_request_exec(channel, command.constData()) != SSH_OK) {
        const QString text = sessionError();
        if (channel)
            ssh_channel_free(channel);
        emit processClosed(id, 0, -1, text);
        if (!ssh_is_connected(m_session))
            lostConnection();
        return;
    }
    // The maintenance commands read nothing; an open input would keep some of them waiting.
    ssh_channel_send_eof(channel);
    emit processStarted(id);

    QByteArray buffer(kChunk, Qt::Uninitialized);
    bool broken = false;
    const int keepaliveMs = qMax(m_parameters.inactivityTimeoutMs / 4, 10);
    QDeadlineTimer nextKeepalive(keepaliveMs);
    watch(cancel);
    while (!cancel->load() && !m_shutdown->load()) {
        if (nextKeepalive.hasExpired()) {
            sendKeepalive();
            nextKeepalive.setRemainingTime(keepaliveMs);
        }
        const int out = ssh_channel_poll_timeout(channel, kPollMs, 0);
        if (out > 0) {
            const int n = ssh_channel_read_nonblocking(channel, buffer.data(), kChunk, 0);
            if (n > 0)
                emit processStdout(id, buffer.left(n));
        }
        const int err = ssh_channel_poll(channel, 1);
        if (err > 0) {
            const int n = ssh_channel_read_nonblocking(channel, buffer.data(), kChunk, 1);
            if (n > 0)
                emit processStderr(id, buffer.left(n));
        }
        if (out == SSH_ERROR || err == SSH_ERROR) {
            broken = true;
            break;
        }
        if (out == SSH_EOF && err <= 0 && ssh_channel_is_eof(channel))
            break;
    }
    unwatch();
    if (cancel->load() || m_shutdown->load()) {
        ssh_channel_close(channel);
        ssh_channel_free(channel);
        emit processClosed(id, 1, -1, QStringLiteral("Process killed"));
        return;
    }
    const int exitCode = broken ? -1 : ssh_channel_get_exit_status(channel);
    ssh_channel_close(channel);
    ssh_channel_free(channel);
    if (broken) {
        QString text = silenceText();
        if (text.isEmpty())
            text = sessionError();
        if (text.isEmpty())
            text = QStringLiteral("The connection was closed while the command ran");
        // The connection's state changes first, so that the process's end already sees it.
        if (!ssh_is_connected(m_session) || m_watch->fired())
            lostConnection();
        emit processClosed(id, 1, -1, text);
        return;
    }
    emit processClosed(id, 2, exitCode, QString());
}

void SshWorker::initSftp(quint64 channel)
{
    if (!isConnected()) {
        emit sftpChannelError(channel, QStringLiteral("Connection is not established"));
        return;
    }
    watch(m_shutdown);
    sftp_session sftp = sftp_new(m_session);
    if (!sftp || sftp_init(sftp) != SSH_OK) {
        unwatch();
        QString text = silenceText();
        if (text.isEmpty())
            text = sftp ? sftpErrorText(sftp, m_session) : sessionError();
        if (sftp)
            sftp_free(sftp);
        emit sftpChannelError(channel, QStringLiteral("Cannot start SFTP: %1").arg(text));
        if (!ssh_is_connected(m_session) || m_watch->fired())
            lostConnection();
        return;
    }
    unwatch();
    m_sftp.insert(channel, sftp);
    emit sftpInitialized(channel);
}

void SshWorker::closeSftp(quint64 channel)
{
    if (sftp_session sftp = m_sftp.take(channel))
        sftp_free(sftp);
}

void SshWorker::upload(quint64 channel, quint32 job, const QString &localPath,
                       const QString &remotePath, int overwriteMode, CancelFlag cancel)
{
    sftp_session sftp = m_sftp.value(channel);
    if (!sftp) {
        emit sftpFinished(channel, job, QStringLiteral("The SFTP channel is not initialized"));
        return;
    }
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly)) {
        emit sftpFinished(channel, job,
                          QStringLiteral("Cannot open %1: %2").arg(localPath, local.errorString()));
        return;
    }
    const QByteArray remote = remotePath.toUtf8();
    watch(cancel);
    // Every way out below goes through finishCopy(), which ends the watch.
    auto finishCopy = [&](QString error) {
        unwatch();
        if (!error.isEmpty() && m_watch->fired())
            error = QStringLiteral("Copying %1 failed: %2").arg(remotePath, silenceText());
        emit sftpFinished(channel, job, error);
        if (!error.isEmpty() && (!ssh_is_connected(m_session) || m_watch->fired()))
            lostConnection();
    };
    if (overwriteMode == SftpSkipExisting) {
        if (sftp_attributes existing = sftp_lstat(sftp, remote.constData())) {
            sftp_attributes_free(existing);
            finishCopy(QStringLiteral("Cannot create %1: File already exists").arg(remotePath));
            return;
        }
    }
    // The copy goes to a name beside the target and replaces the target only once it is
    // complete: a copy broken off half-way must not leave a fragment where the printer's
    // working file was.
    const QString partPath = remotePath + QLatin1String(kPartSuffix);
    const QByteArray part = partPath.toUtf8();
    sftp_file file = sftp_open(sftp, part.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file) {
        finishCopy(
            QStringLiteral("Cannot create %1: %2").arg(remotePath, sftpErrorText(sftp, m_session)));
        return;
    }
    const qint64 total = local.size();
    const QString name = QFileInfo(localPath).fileName();
    qint64 done = 0;
    int lastPercent = -1;
    QString error;
    while (error.isEmpty()) {
        if (cancel->load() || m_shutdown->load()) {
            error = QStringLiteral("The transfer was cancelled");
            break;
        }
        const QByteArray chunk = local.read(kChunk);
        if (chunk.isEmpty()) {
            if (!local.atEnd())
                error = QStringLiteral("Cannot read %1: %2").arg(localPath, local.errorString());
            break;
        }
        const ssize_t written = sftp_write(file, chunk.constData(), size_t(chunk.size()));
        if (written != chunk.size()) {
            error = QStringLiteral("Writing %1 failed: %2")
                        .arg(remotePath, sftpErrorText(sftp, m_session));
            break;
        }
        done += written;
        const int percent = percentOf(done, total);
        if (percent != lastPercent && done < total) {
            lastPercent = percent;
            emit sftpDataAvailable(channel, job, progressText(percent, name, total));
        }
    }
    if (sftp_close(file) != SSH_OK && error.isEmpty())
        error =
            QStringLiteral("Closing %1 failed: %2").arg(remotePath, sftpErrorText(sftp, m_session));
    if (error.isEmpty()) {
        sftp_attributes written = sftp_stat(sftp, part.constData());
        const qint64 size = written ? qint64(written->size) : -1;
        if (written)
            sftp_attributes_free(written);
        if (size != total)
            error = QStringLiteral("%1 holds %2 of %3 bytes after the copy")
                        .arg(remotePath)
                        .arg(qMax<qint64>(size, 0))
                        .arg(total);
    }
    if (error.isEmpty())
        error = replaceRemote(sftp, partPath, remotePath);
    if (!error.isEmpty() && isConnected() && !m_watch->fired())
        sftp_unlink(sftp, part.constData());
    if (error.isEmpty())
        emit sftpDataAvailable(channel, job, progressText(100, name, total));
    finishCopy(error);
}

QString SshWorker::replaceRemote(sftp_session sftp, const QString &from, const QString &to)
{
    const QByteArray source = from.toUtf8();
    const QByteArray target = to.toUtf8();
    sftp_attributes existing = sftp_lstat(sftp, target.constData());
    if (!existing) {
        if (sftp_rename(sftp, source.constData(), target.constData()) == SSH_OK)
            return {};
        return QStringLiteral("Cannot rename %1 to %2: %3")
            .arg(from, to, sftpErrorText(sftp, m_session));
    }
    sftp_attributes_free(existing);
    // SFTP version 3 renames only to a free name; mv replaces the target in one step, so the
    // printer holds either the previous file or the new one, never neither.
    const QByteArray command = "mv -f " + shellQuote(source) + ' ' + shellQuote(target);
    QString error;
    const int exitCode = runQuietly(command, &error);
    if (!error.isEmpty())
        return QStringLiteral("Cannot replace %1: %2").arg(to, error);
    if (exitCode != 0)
        return QStringLiteral("Cannot replace %1: mv ended with status %2").arg(to).arg(exitCode);
    return {};
}

int SshWorker::runQuietly(const QByteArray &command, QString *error)
{
    ssh_channel channel = ssh_channel_new(m_session);
    if (!channel || ssh_channel_open_session(channel) != SSH_OK ||
        ssh_channel_request_exec(channel, command.constData()) != SSH_OK) {
        *error = sessionError();
        if (channel)
            ssh_channel_free(channel);
        return -1;
    }
    ssh_channel_send_eof(channel);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    QByteArray errors;
    for (;;) {
        if (m_shutdown->load()) {
            *error = QStringLiteral("Process killed");
            break;
        }
        const int out = ssh_channel_poll_timeout(channel, kPollMs, 0);
        if (out > 0)
            ssh_channel_read_nonblocking(channel, buffer.data(), kChunk, 0);
        const int err = ssh_channel_poll(channel, 1);
        if (err > 0) {
            const int n = ssh_channel_read_nonblocking(channel, buffer.data(), kChunk, 1);
            if (n > 0 && errors.size() < kChunk)
                errors += buffer.left(n);
        }
        if (out == SSH_ERROR || err == SSH_ERROR) {
            *error = sessionError();
            if (error->isEmpty())
                *error = QStringLiteral("The connection was closed while the command ran");
            break;
        }
        if (out == SSH_EOF && err <= 0 && ssh_channel_is_eof(channel))
            break;
    }
    const int exitCode = error->isEmpty() ? ssh_channel_get_exit_status(channel) : -1;
    ssh_channel_close(channel);
    ssh_channel_free(channel);
    if (error->isEmpty() && exitCode != 0 && !errors.trimmed().isEmpty())
        *error = QString::fromUtf8(errors.trimmed());
    return exitCode;
}

void SshWorker::download(quint64 channel, quint32 job, const QString &remotePath,
                         const QString &localPath, int overwriteMode, CancelFlag cancel)
{
    sftp_session sftp = m_sftp.value(channel);
    if (!sftp) {
        emit sftpFinished(channel, job, QStringLiteral("The SFTP channel is not initialized"));
        return;
    }
    if (overwriteMode == SftpSkipExisting && QFileInfo::exists(localPath)) {
        emit sftpFinished(channel, job, QStringLiteral("%1 already exists").arg(localPath));
        return;
    }
    const QByteArray remote = remotePath.toUtf8();
    watch(cancel);
    auto finishCopy = [&](QString error) {
        unwatch();
        if (!error.isEmpty() && m_watch->fired())
            error = QStringLiteral("Copying %1 failed: %2").arg(remotePath, silenceText());
        emit sftpFinished(channel, job, error);
        if (!error.isEmpty() && (!ssh_is_connected(m_session) || m_watch->fired()))
            lostConnection();
    };
    sftp_file file = sftp_open(sftp, remote.constData(), O_RDONLY, 0);
    if (!file) {
        finishCopy(
            QStringLiteral("Cannot open %1: %2").arg(remotePath, sftpErrorText(sftp, m_session)));
        return;
    }
    qint64 total = -1;
    if (sftp_attributes attributes = sftp_fstat(file)) {
        total = qint64(attributes->size);
        sftp_attributes_free(attributes);
    }
    // Written beside the target and renamed at the end: a broken copy never takes the
    // target's name, and a previous file of that name survives it.
    QSaveFile local(localPath);
    if (!local.open(QIODevice::WriteOnly)) {
        sftp_close(file);
        finishCopy(QStringLiteral("Cannot write %1: %2").arg(localPath, local.errorString()));
        return;
    }
    const QString name = QFileInfo(remotePath).fileName();
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    int lastPercent = -1;
    QString error;
    for (;;) {
        if (cancel->load() || m_shutdown->load()) {
            error = QStringLiteral("The transfer was cancelled");
            break;
        }
        const ssize_t n = sftp_read(file, buffer.data(), size_t(kChunk));
        if (n < 0) {
            error = QStringLiteral("Reading %1 failed: %2")
                        .arg(remotePath, sftpErrorText(sftp, m_session));
            break;
        }
        if (n == 0)
            break;
        if (local.write(buffer.constData(), n) != n) {
            error = QStringLiteral("Cannot write %1: %2").arg(localPath, local.errorString());
            break;
        }
        done += n;
        const int percent = percentOf(done, total > 0 ? total : done);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit sftpDataAvailable(channel, job, progressText(percent, name, total));
        }
    }
    sftp_close(file);
    if (error.isEmpty() && total >= 0 && done != total)
        error =
            QStringLiteral("%1 ended after %2 of %3 bytes").arg(remotePath).arg(done).arg(total);
    if (error.isEmpty()) {
        if (lastPercent < 0)
            emit sftpDataAvailable(channel, job, progressText(100, name, total));
        if (!local.commit())
            error = QStringLiteral("Cannot write %1: %2").arg(localPath, local.errorString());
    } else {
        local.cancelWriting();
    }
    finishCopy(error);
}

} // namespace QSsh
