#include "app/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

namespace
{

struct WindowRow {
    const char *name;
    QStringList args;
    bool commandLine;
    QStringList window; // what the window reads when it is the window's
};

void PrintTo(const WindowRow &row, std::ostream *os)
{
    *os << row.name;
}

class WindowOrVerb : public ::testing::TestWithParam<WindowRow>
{
};

TEST_P(WindowOrVerb, oneRuleForEveryVerbAndOption)
{
    const WindowRow &row = GetParam();
    EXPECT_EQ(isCommandLine(row.args), row.commandLine);
    if (!row.commandLine) {
        EXPECT_EQ(windowArguments(row.args), row.window);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowOrVerb,
    ::testing::Values(
        WindowRow{"nothing", {}, false, {}}, WindowRow{"aFile", {"part.stl"}, false, {"part.stl"}},
        WindowRow{"platformAndFile",
                  {"--platform", "96,54,160", "part.stl"},
                  false,
                  {"--platform", "96,54,160", "part.stl"}},
        WindowRow{"runWideOptionsAreTheWindowsToo",
                  {"--discovery-target", "127.0.0.1", "--update-url", "http://x", "a.stl"},
                  false,
                  {"a.stl"}},
        WindowRow{"aSceneVerb", {"--info", "a.stl"}, true, {}},
        WindowRow{"aVerbAfterAFile", {"a.stl", "--export-vxpr", "o.vxpr"}, true, {}},
        WindowRow{"aPrinterVerb", {"--printers"}, true, {}},
        WindowRow{"maintainAnywhere", {"--verbose", "--maintain", "127.0.0.1"}, true, {}},
        WindowRow{"checkUpdate", {"--check-update"}, true, {}},
        WindowRow{"unknownOptionGetsItsUsageError", {"--frobnicate"}, true, {}},
        WindowRow{"verbsAfterTheEndOfOptionsAreFiles",
                  {"--", "--send", "--info"},
                  false,
                  {"--send", "--info"}},
        WindowRow{"qtOptionsAreQts", {"-style", "fusion", "a.stl"}, false, {"a.stl"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowOption, valueOfARunWideOption)
{
    const QStringList args{"--discovery-target=127.0.0.3", "--update-url", "http://u", "a.stl"};
    EXPECT_EQ(windowOptionValue(args, "--discovery-target"), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(windowOptionValue(args, "--update-url"), QStringLiteral("http://u"));
    EXPECT_TRUE(windowOptionValue({"--", "--update-url", "x"}, "--update-url").isEmpty());
}

} // namespace
