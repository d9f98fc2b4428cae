#pragma once

#include "app/DlpOrvaneApp.h"
#include "testsupport/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace apptest
{

// An application object whose settings, per-user data and installation folder all lie in
// `root`; the installation holds just the shipped description file the object needs.
inline std::unique_ptr<DlpOrvaneApp> makeApp(const QTemporaryDir &root)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrvaneTest"));
    QCoreApplication::setApplicationName(QStringLiteral("ResinorTest"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("settings"));
    QDir().mkpath(root.filePath("install/config"));
    testsupport::writeFile(root.filePath("install/config/v0.dsc"), "description");
    return std::make_unique<DlpOrvaneApp>(nullptr, root.filePath("appdata"),
                                          root.filePath("install"));
}

} // namespace apptest
