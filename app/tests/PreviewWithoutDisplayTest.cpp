#include "slicing/VxprLayout.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

// The preview pictures of the command line's packages and snapshots, drawn on the X server the
// suite runs under and again with no display at all: the pictures without a display must hold
// the model as those under X do.

namespace
{

using Canvases = std::array<QByteArray, 3>; // front, top, left
const char *const kViewNames[] = {"front", "top", "left"};

struct ProgramRun {
    int exitCode = -1;
    QString err;
};

ProgramRun runProgram(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(testsupport::builtProgram(QStringLiteral("Resinor")), args);
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// How the program finds (or does not find) a display.
enum class Display { X, None, NoneOffscreenPlatform };

QProcessEnvironment environmentFor(Display display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESINOR_DISCOVERY_TARGET"), QStringLiteral("127.255.255.255"));
    if (display == Display::X)
        return env;
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display == Display::NoneOffscreenPlatform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Exports the package and returns its three pictures, as a printer reads them.
Canvases exportedPreviews(const QString &package, const QStringList &inputs, Display display,
                          QString *err)
{
    const ProgramRun run = runProgram(
        QStringList{QStringLiteral("--export-vxpr"), package} + inputs, environmentFor(display));
    *err = run.err;
    if (run.exitCode != 0)
        return {};
    const QByteArray bytes = testsupport::readFile(package);
    Canvases canvases;
    for (int view = 0; view < 3; ++view)
        canvases[view] = bytes.mid(OrvaneDlp::VxprLayout::kPreviewOffset +
                                       view * OrvaneDlp::VxprLayout::kPreviewSize,
                                   OrvaneDlp::VxprLayout::kPreviewSize);
    return canvases;
}

// Writes the snapshot files into dir and returns the three raw pictures.
Canvases snapshotFiles(const QString &dir, const QStringList &inputs, Display display, QString *err)
{
    const ProgramRun run = runProgram(QStringList{QStringLiteral("--snapshots"), dir} + inputs,
                                      environmentFor(display));
    *err = run.err;
    if (run.exitCode != 0)
        return {};
    Canvases canvases;
    for (int view = 0; view < 3; ++view) {
        const QString stem = QDir(dir).filePath(QLatin1String(kViewNames[view]));
        canvases[view] = testsupport::readFile(stem + QStringLiteral(".dat"));
        EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << stem.toStdString();
    }
    return canvases;
}

// Pixels of a 256 x 256 RGB picture that are not the black background.
int modelPixels(const QByteArray &canvas)
{
    if (canvas.size() != 256 * 256 * 3)
        return -1;
    int count = 0;
    for (int i = 0; i < canvas.size(); i += 3)
        if (canvas[i] != 0 || canvas[i + 1] != 0 || canvas[i + 2] != 0)
            ++count;
    return count;
}

struct Scene {
    const char *name;
    std::vector<std::array<float, 6>> boxes; // one part each: x0 y0 z0 x1 y1 z1
    // Model pixels of front, top and left when the pictures are fully known, else -1.
    std::array<int, 3> known;
};

// A single box fills its orthographic views: a 20 x 10 x 5 box shows Y x Z = 10 x 5 from the
// front (256 x 128 pixels), Y x X = 10 x 20 from the top (128 x 256) and X x Z = 20 x 5 from the
// left (256 x 64). Two parts of different heights leave parts of the views empty.
const Scene kScenes[] = {
    {"box", {{0, 0, 0, 20, 10, 5}}, {256 * 128, 128 * 256, 256 * 64}},
    {"box_and_tower", {{0, 0, 0, 20, 10, 5}, {0, 0, 0, 6, 6, 18}}, {-1, -1, -1}},
};

class PreviewWithoutDisplay : public ::testing::TestWithParam<Scene>
{
  protected:
    void SetUp() override
    {
        if (testsupport::builtProgram(QStringLiteral("Resinor")).isEmpty())
            GTEST_SKIP() << "Resinor not built";
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "the reference pictures need the X server the suite runs under";
        ASSERT_TRUE(m_dir.isValid());
        int part = 0;
        for (const auto &b : GetParam().boxes) {
            const QString path = m_dir.filePath(QStringLiteral("part%1.stl").arg(part++));
            testsupport::writeFile(path, testsupport::binaryStl(testsupport::boxTriangles(
                                             b[0], b[1], b[2], b[3], b[4], b[5])));
            m_inputs << path;
        }
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    QStringList m_inputs;
};

TEST_P(PreviewWithoutDisplay, PicturesHoldTheModelAsUnderX)
{
    QString err;
    const Canvases reference = exportedPreviews(path("x.vxpr"), m_inputs, Display::X, &err);
    ASSERT_FALSE(reference[0].isEmpty()) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("left empty"))) << err.toStdString();

    struct Case {
        const char *name;
        Display display;
        bool package;
    };
    const Case cases[] = {
        {"package, no display", Display::None, true},
        {"package, no display, offscreen platform", Display::NoneOffscreenPlatform, true},
        {"snapshots, no display", Display::None, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(c.package ? "headless.vxpr" : "snapshots");
        const Canvases pictures = c.package ? exportedPreviews(out, m_inputs, c.display, &err)
                                            : snapshotFiles(out, m_inputs, c.display, &err);
        ASSERT_FALSE(pictures[0].isEmpty()) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1String("left empty"))) << err.toStdString();
        for (int view = 0; view < 3; ++view) {
            SCOPED_TRACE(kViewNames[view]);
            const int underX = modelPixels(reference[view]);
            const int headless = modelPixels(pictures[view]);
            // The picture holds the model: not empty, and about as much of it as under X.
            ASSERT_GT(underX, 1000);
            EXPECT_LE(std::abs(headless - underX), underX / 10)
                << headless << " model pixels without a display, " << underX << " under X";
            const int known = GetParam().known[view];
            if (known >= 0) {
                EXPECT_NEAR(underX, known, known / 50);
                EXPECT_NEAR(headless, known, known / 50);
            }
        }
    }
}

#ifdef Q_OS_LINUX
// With no display and no OpenGL driver for the off-screen context (the GL loader finds no EGL
// driver), the package is still written, with empty pictures and a note saying why; the
// snapshots, which are nothing but pictures, fail with the reason.
TEST(PreviewWithoutDisplayOrDriver, PackageIsWrittenAndTheReasonGiven)
{
    if (testsupport::builtProgram(QStringLiteral("Resinor")).isEmpty())
        GTEST_SKIP() << "Resinor not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString part = dir.filePath(QStringLiteral("part.stl"));
    testsupport::writeFile(part,
                           testsupport::binaryStl(testsupport::boxTriangles(0, 0, 0, 20, 10, 5)));
    QProcessEnvironment env = environmentFor(Display::None);
    env.insert(QStringLiteral("__EGL_VENDOR_LIBRARY_FILENAMES"),
               dir.filePath(QStringLiteral("no-such-driver.json")));

    const QString package = dir.filePath(QStringLiteral("part.vxpr"));
    const ProgramRun exported = runProgram({QStringLiteral("--export-vxpr"), package, part}, env);
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.contains(
        QLatin1String("preview pictures are left empty: no off-screen OpenGL")))
        << exported.err.toStdString();
    const QByteArray bytes = testsupport::readFile(package);
    const int previews = OrvaneDlp::VxprLayout::kPreviewCount * OrvaneDlp::VxprLayout::kPreviewSize;
    ASSERT_GE(bytes.size(), OrvaneDlp::VxprLayout::kPreviewOffset + previews);
    EXPECT_EQ(bytes.mid(OrvaneDlp::VxprLayout::kPreviewOffset, previews),
              QByteArray(previews, '\0'));

    const QString snapshots = dir.filePath(QStringLiteral("snapshots"));
    const ProgramRun pictures = runProgram({QStringLiteral("--snapshots"), snapshots, part}, env);
    EXPECT_EQ(pictures.exitCode, 1) << pictures.err.toStdString();
    EXPECT_TRUE(pictures.err.contains(QLatin1String("no off-screen OpenGL")))
        << pictures.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(snapshots).filePath(QStringLiteral("front.dat"))));
}
#endif

INSTANTIATE_TEST_SUITE_P(Scenes, PreviewWithoutDisplay, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
