#pragma once

#include <QFuture>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class DlpOrvaneApp;
class QTimer;

// Keeps a copy of the window's scene as a project in a folder of the user's, so that a crash, a
// killed process or a power cut does not take the work done since the last save with it.
//
// Every interval, when the scene changed since the last copy and no load or support job is
// running, the models are copied on the interface thread and written on a pool thread (the
// project writer replaces the previous copy only once the new one is complete). The session
// holds a lock beside its copy; finish() (a clean end) removes both. A copy whose lock is free
// was left by a session that did not end cleanly: leftBehind() lists those, and the window
// offers to open the newest at start.
//
// Interface thread only.
class AutoSave : public QObject
{
    Q_OBJECT

  public:
    // Seconds between copies: RESINOR_AUTOSAVE_SECONDS, else the setting "autoSaveSeconds",
    // else 120. 0 or less turns the copies off.
    static int configuredInterval();

    AutoSave(DlpOrvaneApp &app, const QString &folder, QObject *parent = nullptr);
    // A session that was not finished ends cleanly here.
    ~AutoSave() override;

    // Takes the session's lock and starts the timer; false (and no copies) when the folder
    // cannot be used.
    bool start(int intervalSeconds);
    // Waits for a copy being written, then removes the copy and the lock.
    void finish();

    // Writes a copy now when the scene changed since the last one (what the timer does).
    void saveIfChanged();
    void waitForSave();
    // The session's copy (written or not yet).
    QString path() const { return m_path; }
    int savedCount() const { return m_saved; }

    // Copies in `folder` left by sessions that ended without finishing, newest first.
    static QStringList leftBehind(const QString &folder);
    // Moves a left-behind copy out of the way as "recovered-<time>.vxpj" in the same folder,
    // keeping the five newest of those; returns the new path (empty when it could not move).
    static QString setAside(const QString &copy);

  private:
    void collectFinishedSave();

    DlpOrvaneApp &m_app;
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QTimer *m_timer = nullptr;
    QFuture<bool> m_pending; // the copy being written, while m_saving
    bool m_saving = false;
    bool m_changed = false;
    bool m_finished = false;
    int m_saved = 0;
};
