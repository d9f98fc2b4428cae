#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>

TestEnvironment::TestEnvironment()
    : m_home(QDir::tempPath() + QStringLiteral("/resinor-test-XXXXXX"))
{
    if (qEnvironmentVariableIsEmpty("RESINOR_DISCOVERY_TARGET"))
        qputenv("RESINOR_DISCOVERY_TARGET", "127.255.255.255");
    if (qEnvironmentVariableIsEmpty("RESINOR_DISCOVERY_PORT"))
        qputenv("RESINOR_DISCOVERY_PORT", "0");
    if (!m_home.isValid()) {
        std::fprintf(stderr, "cannot make a home folder for the tests: %s\n",
                     qPrintable(m_home.errorString()));
        return;
    }
    const QDir home(m_home.path());
    for (const char *name : {"config", "data", "cache"})
        home.mkpath(QLatin1String(name));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home.filePath(QStringLiteral("config")));
}

TestEnvironment::~TestEnvironment() = default;
