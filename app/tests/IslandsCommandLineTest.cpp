// Resinor --islands and the island warning of --export-vxpr, run as a user runs the built
// program on parts and packages written here.
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using testsupport::boxTriangles;

QString program()
{
    return testsupport::builtProgram(QStringLiteral("Resinor"));
}

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A T on its side: a 2 x 2 mm stem 10 mm tall, a 6 x 2 mm arm hanging beside it 1 mm away from
// z 6, held by a bridge over the gap at the top. Sliced at 0.05 mm (layers at 0.025 + 0.05 k)
// the arm's first layer, 120 at z 6.025, stands on nothing: 12 mm^2 centred at (6, 1) of the
// part. One load places the part's box at (39, -0.5) on the default platform (see --info), so
// the island lies at (45, 0.5). At 0.1 mm (layers at 0.05 + 0.1 k) it is layer 60 at z 6.05.
std::vector<testsupport::Triangle> hangingArm()
{
    std::vector<testsupport::Triangle> t = boxTriangles(0, 0, 0, 2, 2, 10);
    for (const auto &piece :
         {boxTriangles(3, 0, 6, 9, 2, 10), boxTriangles(1.5f, 0, 9, 3.5f, 2, 10)})
        t.insert(t.end(), piece.begin(), piece.end());
    return t;
}

const char *const kArmIsland =
    "{\"layer\": 120, \"z\": 6.025, \"x\": 45, \"y\": 0.5, \"area_mm2\": 12}\n";

class IslandsCommandLine : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (program().isEmpty())
            FAIL() << "Resinor is not built beside the tests";
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", path("home"));
        m_env.insert("XDG_CONFIG_HOME", path("home/config"));
        m_env.insert("XDG_DATA_HOME", path("home/data"));
        m_env.insert("XDG_RUNTIME_DIR", path("home/runtime"));
        QDir().mkpath(path("home/runtime"));
        QFile::setPermissions(path("home/runtime"), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        if (!m_env.contains("RESINOR_DISCOVERY_TARGET"))
            m_env.insert("RESINOR_DISCOVERY_TARGET", "127.255.255.255");
        m_env.remove("DISPLAY"); // no previews are needed, nor any window
        m_env.remove("QT_QPA_PLATFORM");
        testsupport::writeFile(path("arm.stl"), testsupport::binaryStl(hangingArm()));
        testsupport::writeFile(path("cube.stl"),
                               testsupport::binaryStl(boxTriangles(0, 0, 0, 10, 10, 10)));
        testsupport::writeFile(path("broken.stl"), QByteArray("solid x\nfacet normal 0 0"));
    }

    QString path(const QString &rel) const { return m_dir.filePath(rel); }

    CliRun run(const QStringList &args) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(program(), args);
        CliRun r;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return r;
        }
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(process.readAllStandardError());
        return r;
    }

    // Writes the package of the arm and returns its path.
    QString armPackage(const QString &name) const
    {
        const CliRun r = run({"--export-vxpr", path(name), path("arm.stl")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path(name);
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

struct IslandsCase {
    const char *name;
    QStringList args; // @DIR@/ stands for the test's folder
    int exitCode;
    const char *out; // the whole of stdout; null: not checked
    const char *err; // a piece of stderr; null: not checked
};

void PrintTo(const IslandsCase &c, std::ostream *os)
{
    *os << c.name;
}

class IslandsVerb : public IslandsCommandLine, public ::testing::WithParamInterface<IslandsCase>
{
};

TEST_P(IslandsVerb, PrintsTheIslandsAndExitsAsDocumented)
{
    const IslandsCase &c = GetParam();
    QStringList args;
    for (QString a : c.args)
        args << a.replace("@DIR@/", m_dir.path() + '/');
    const CliRun r = run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    if (c.out) {
        EXPECT_EQ(r.out.toStdString(), std::string(c.out)) << r.err.toStdString();
    }
    if (c.err) {
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Islands, IslandsVerb,
    ::testing::Values(
        IslandsCase{"armHangingBesideTheStem",
                    {"--islands", "@DIR@/arm.stl"},
                    0,
                    "{\"layer\": 120, \"z\": 6.025, \"x\": 45, \"y\": 0.5, \"area_mm2\": 12}\n"
                    "{\"islands\": 1, \"layers\": 200}\n",
                    nullptr},
        IslandsCase{"thickerLayers",
                    {"--islands", "--layer-thickness", "0.1", "@DIR@/arm.stl"},
                    0,
                    "{\"layer\": 60, \"z\": 6.05, \"x\": 45, \"y\": 0.5, \"area_mm2\": 12}\n"
                    "{\"islands\": 1, \"layers\": 100}\n",
                    nullptr},
        IslandsCase{"minimumAreaAboveTheArm",
                    {"--islands", "@DIR@/arm.stl", "--min-area", "12.5"},
                    0,
                    "{\"islands\": 0, \"layers\": 200}\n",
                    nullptr},
        // A 10 mm cube: 200 layers, each on the one below.
        IslandsCase{"cubeHasNone",
                    {"--islands", "@DIR@/cube.stl"},
                    0,
                    "{\"islands\": 0, \"layers\": 200}\n",
                    nullptr},
        IslandsCase{"missingFile", {"--islands", "@DIR@/no-such.stl"}, 1, "", "cannot read"},
        IslandsCase{"brokenPart", {"--islands", "@DIR@/broken.stl"}, 1, "", "broken.stl"},
        IslandsCase{"missingPackage", {"--islands", "@DIR@/no-such.vxpr"}, 1, "", "Cannot open"},
        IslandsCase{"notANumberForTheArea",
                    {"--islands", "--min-area", "lots", "@DIR@/arm.stl"},
                    2,
                    "",
                    "--min-area needs an area"},
        IslandsCase{"negativeArea",
                    {"--islands", "--min-area", "-1", "@DIR@/arm.stl"},
                    2,
                    "",
                    "--min-area"},
        IslandsCase{"noFile", {"--islands"}, 2, "", "--islands needs at least one file"},
        IslandsCase{"unknownOption",
                    {"--islands", "--frobnicate", "@DIR@/arm.stl"},
                    2,
                    "",
                    "unknown option --frobnicate"}),
    [](const ::testing::TestParamInfo<IslandsCase> &info) { return std::string(info.param.name); });

TEST_F(IslandsCommandLine, PackageHoldsTheIslandsOfItsPart)
{
    const QString package = armPackage("arm.vxpr");
    const CliRun r = run({"--islands", package});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), std::string(kArmIsland) + "{\"islands\": 1, \"layers\": 200}\n");
}

TEST_F(IslandsCommandLine, TruncatedPackageIsAnInputFailure)
{
    const QString package = armPackage("cut.vxpr");
    QFile file(package);
    ASSERT_TRUE(file.resize(file.size() - 3));
    const CliRun r = run({"--islands", package});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Truncated package")) << r.err.toStdString();
}

TEST_F(IslandsCommandLine, ExportWarnsOfIslandsOnlyWhenThereAreSome)
{
    const CliRun arm = run({"--export-vxpr", path("arm.vxpr"), path("arm.stl")});
    EXPECT_EQ(arm.exitCode, 0) << arm.err.toStdString();
    EXPECT_TRUE(arm.err.contains("Resinor: warning: 1 unsupported island "))
        << arm.err.toStdString();
    const CliRun cube = run({"--export-vxpr", path("cube.vxpr"), path("cube.stl")});
    EXPECT_EQ(cube.exitCode, 0) << cube.err.toStdString();
    EXPECT_FALSE(cube.err.contains("island")) << cube.err.toStdString();
}

} // namespace
