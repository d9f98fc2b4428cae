#include "app/AutoSave.h"

#include "app/DlpOrvaneApp.h"
#include "app/EAppEvent.h"
#include "geometry/DScene.h"
#include "geometry/Model.h"
#include "io/DIoError.h"
#include "io/DIoVXPJ.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent>

#include <vector>

namespace
{

const QString kSubscriber = QStringLiteral("AutoSave");
const QString kCopyPattern = QStringLiteral("autosave-*.vxpj");

QString lockPathOf(const QString &copy)
{
    return copy + QStringLiteral(".lock");
}

} // namespace

int AutoSave::configuredInterval()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("RESINOR_AUTOSAVE_SECONDS", &ok);
    if (ok)
        return fromEnvironment;
    return QSettings().value(QStringLiteral("autoSaveSeconds"), 120).toInt();
}

AutoSave::AutoSave(DlpOrvaneApp &app, const QString &folder, QObject *parent)
    : QObject(parent), m_app(app), m_folder(folder)
{
}

AutoSave::~AutoSave()
{
    finish();
}

bool AutoSave::start(int intervalSeconds)
{
    if (intervalSeconds <= 0 || m_lock)
        return false;
    if (!QDir().mkpath(m_folder)) {
        qWarning().noquote() << "no automatic copies of the scene: cannot create" << m_folder;
        return false;
    }
    m_path = QDir(m_folder).filePath(
        QStringLiteral("autosave-%1-%2.vxpj")
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"))));
    m_lock = std::make_unique<QLockFile>(lockPathOf(m_path));
    if (!m_lock->tryLock(0)) {
        qWarning().noquote() << "no automatic copies of the scene: cannot lock" << m_path;
        m_lock.reset();
        return false;
    }
    m_app.subscribe(kSubscriber, [this](Orvane3Ds::EAppEvent event, const QString &) {
        if (event == Orvane3Ds::SceneChanged || event == Orvane3Ds::SupportState ||
            event == Orvane3Ds::CommandRecorded || event == Orvane3Ds::ManualSupportsChanged)
            m_changed = true;
    });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &AutoSave::saveIfChanged);
    m_timer->start(intervalSeconds * 1000);
    return true;
}

void AutoSave::finish()
{
    if (m_finished || !m_lock)
        return;
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    m_app.events().unsubscribe(kSubscriber);
    waitForSave();
    QFile::remove(m_path);
    m_lock->unlock();
    m_lock.reset();
}

void AutoSave::collectFinishedSave()
{
    if (!m_saving || !m_pending.isFinished())
        return;
    m_saving = false;
    if (m_pending.result())
        ++m_saved;
    else
        m_changed = true; // the next tick tries again
}

void AutoSave::waitForSave()
{
    if (m_saving)
        m_pending.waitForFinished();
    collectFinishedSave();
}

void AutoSave::saveIfChanged()
{
    collectFinishedSave();
    if (!m_lock || m_finished || !m_changed || m_saving)
        return;
    // A load hands its models over meanwhile and a support job swaps a model's supports at its
    // end: the copy waits for the next tick.
    if (m_app.isLoadRunning() || m_app.isSupportJobRunning())
        return;
    m_changed = false;
    const DScene::ModelList models = m_app.scene().models();
    if (models.empty()) {
        QFile::remove(m_path);
        return;
    }
    // Copies taken here, where the models are changed; the pool thread writes only them.
    std::vector<std::shared_ptr<Model>> copies;
    copies.reserve(models.size());
    for (const auto &model : models)
        copies.push_back(model->deepCopy());
    const QString path = m_path;
    m_saving = true;
    m_pending = QtConcurrent::run([copies, path]() {
        try {
            Vxpj::saveProject(path, copies);
            return true;
        } catch (const DIoError &e) {
            qWarning().noquote() << "automatic copy" << path << "failed:" << e.message();
            return false;
        }
    });
}

QStringList AutoSave::leftBehind(const QString &folder)
{
    QStringList found;
    const QFileInfoList copies =
        QDir(folder).entryInfoList({kCopyPattern}, QDir::Files, QDir::Time);
    for (const QFileInfo &copy : copies) {
        // A lock that can be taken belongs to no running session (a lock of a live session is
        // never stale, however old).
        QLockFile lock(lockPathOf(copy.filePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        if (copy.size() > 0)
            found << copy.filePath();
    }
    return found;
}

QString AutoSave::setAside(const QString &copy)
{
    const QFileInfo info(copy);
    const QDir dir = info.dir();
    const QString target =
        dir.filePath(QStringLiteral("recovered-%1.vxpj")
                         .arg(info.lastModified().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))));
    QFile::remove(target);
    if (!QFile::rename(copy, target)) {
        qWarning().noquote() << "cannot set the automatic copy" << copy << "aside";
        return QString();
    }
    QFile::remove(lockPathOf(copy));
    // Only the newest few are kept.
    const QFileInfoList kept =
        dir.entryInfoList({QStringLiteral("recovered-*.vxpj")}, QDir::Files, QDir::Time);
    for (int i = 5; i < kept.size(); ++i)
        QFile::remove(kept[i].filePath());
    return target;
}
