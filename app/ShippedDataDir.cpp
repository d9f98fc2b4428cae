#include "app/ShippedDataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef RESINOR_RELATIVE_DATADIR
#define RESINOR_RELATIVE_DATADIR "../share/resinor"
#endif
#ifndef RESINOR_INSTALL_DATADIR
#define RESINOR_INSTALL_DATADIR "/usr/local/share/resinor"
#endif

namespace
{

bool holdsShippedData(const QString &dir)
{
    return QFileInfo(QDir(dir).filePath(QStringLiteral("config"))).isDir();
}

} // namespace

QString shippedDataDirFor(const QString &executableDir)
{
    const QString candidates[] = {
        QDir::cleanPath(QDir(executableDir).filePath(QStringLiteral(RESINOR_RELATIVE_DATADIR))),
        QDir::cleanPath(executableDir),
        QStringLiteral(RESINOR_INSTALL_DATADIR),
    };
    for (const QString &dir : candidates)
        if (holdsShippedData(dir))
            return dir;
    return QDir::cleanPath(executableDir);
}

QString shippedDataDir()
{
    return shippedDataDirFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath());
}
