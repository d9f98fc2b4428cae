#include "app/ShippedDataDir.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

struct Layout {
    const char *name;
    QStringList folders; // made below the root
    const char *executableDir;
    const char *expected; // relative to the root
};

class ShippedDataDirTest : public ::testing::TestWithParam<Layout>
{
};

} // namespace

TEST_P(ShippedDataDirTest, FindsTheFolderHoldingTheShippedFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const QString &folder : GetParam().folders)
        ASSERT_TRUE(QDir().mkpath(root.filePath(folder)));
    const QString exe = root.filePath(QLatin1String(GetParam().executableDir));
    EXPECT_EQ(shippedDataDirFor(exe),
              QDir::cleanPath(root.filePath(QLatin1String(GetParam().expected))));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShippedDataDirTest,
    ::testing::Values(
        // An installation under a prefix, wherever it was moved.
        Layout{
            "Installed", {"usr/bin", "usr/share/resinor/config"}, "usr/bin", "usr/share/resinor"},
        // The build tree: the files are copied beside the programs.
        Layout{"BuildTree", {"bin/config"}, "bin", "bin"},
        // Both: the installed layout wins.
        Layout{"InstalledBesideCopies",
               {"usr/bin/config", "usr/share/resinor/config"},
               "usr/bin",
               "usr/share/resinor"},
        // A share folder without the files does not count.
        Layout{"EmptyShareFolder", {"usr/bin/config", "usr/share/resinor"}, "usr/bin", "usr/bin"}),
    [](const auto &info) { return std::string(info.param.name); });
