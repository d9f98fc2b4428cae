#include "TestMeshes.h"

#include "slicing/DlpSliceManager.h"
#include "slicing/IslandCheck.h"

#include "geometry/Mesh3D.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace OrvaneDlp;
using slicingtest::meshFrom;
using testsupport::boxTriangles;

namespace
{

// Area (mm^2) of a layer's parts by the shoelace formula.
double shoelace(const std::vector<Lamellor::SlicePart> &parts)
{
    double twice = 0.0;
    for (const Lamellor::SlicePart &part : parts)
        for (const ClipperLib::Path &p : part)
            for (size_t i = 0; i < p.size(); ++i) {
                const ClipperLib::IntPoint &a = p[i], &b = p[(i + 1) % p.size()];
                twice += double(a.X) * double(b.Y) - double(b.X) * double(a.Y);
            }
    return twice / 2.0 / 1.0e6;
}

struct Sliced {
    bool ok = false;
    double volumeMm3 = 0.0;
    std::vector<HollowReport> reports;
    std::vector<Lamellor::Island> islands;
};

Sliced slice(const std::shared_ptr<Mesh3D> &mesh, const Lamellor::HollowParams &params,
             const std::vector<std::shared_ptr<Mesh3D>> &others = {})
{
    Sliced s;
    SliceJob job;
    job.meshes = {mesh};
    job.meshes.insert(job.meshes.end(), others.begin(), others.end());
    job.hollowModels.push_back({mesh, QStringLiteral("model"), params});
    Lamellor::IslandFinder finder;
    job.layerVisitor = [&](int, double z, const std::vector<Lamellor::SlicePart> &parts) {
        s.volumeMm3 += shoelace(parts) * 0.05;
        finder.addLayer(z, parts);
    };
    job.hollowVisitor = [&](const HollowReport &r) { s.reports.push_back(r); };
    QString error;
    s.ok = sliceLayers(job, nullptr, &error);
    s.islands = finder.islands();
    return s;
}

Lamellor::HollowParams hollow(double wall, std::vector<Lamellor::DrainHole> holes = {})
{
    Lamellor::HollowParams p;
    p.enabled = true;
    p.wallMm = wall;
    p.holes = std::move(holes);
    return p;
}

TEST(HollowSlice, CubeWithTwoMillimetreWallsHoldsTheShellVolume)
{
    const auto cube = meshFrom(boxTriangles(0, 0, 0, 20, 20, 20));
    const Sliced s = slice(cube, hollow(2.0));
    ASSERT_TRUE(s.ok);
    const double shell = 20.0 * 20.0 * 20.0 - 16.0 * 16.0 * 16.0;
    EXPECT_NEAR(s.volumeMm3, shell, 0.01 * shell);
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_NEAR(s.reports[0].solidVolumeMm3, 8000.0, 80.0);
    EXPECT_NEAR(s.reports[0].hollowVolumeMm3, s.volumeMm3, 1e-6 * shell);
    ASSERT_EQ(s.reports[0].cavities.size(), 1u);
    EXPECT_EQ(s.reports[0].trappedCount(), 1);
    EXPECT_NEAR(s.reports[0].cavities[0].volumeMm3, 4096.0, 41.0);
}

TEST(HollowSlice, TheExportWritesTheShellVolume)
{
    QTemporaryDir dir;
    SliceJob job;
    const auto cube = meshFrom(boxTriangles(0, 0, 0, 20, 20, 20));
    job.meshes = {cube};
    job.hollowModels.push_back({cube, QStringLiteral("cube"), hollow(2.0)});
    double ml = 0.0;
    QString error;
    ASSERT_TRUE(exportVxpr(dir.filePath("cube.vxpr"), job, nullptr, &error, &ml))
        << error.toStdString();
    EXPECT_NEAR(ml, 3.904, 0.04);
}

TEST(HollowSlice, ADrainHoleFromBelowOpensTheCavity)
{
    const auto cube = meshFrom(boxTriangles(0, 0, 0, 20, 20, 20));
    Lamellor::DrainHole hole;
    hole.x = 10.0;
    hole.y = 10.0;
    hole.z = 0.0;
    const Sliced s = slice(cube, hollow(2.0, {hole}));
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_EQ(s.reports[0].trappedCount(), 0);
    ASSERT_EQ(s.reports[0].holes.size(), 1u);
    EXPECT_NEAR(s.reports[0].holes[0].depthMm, 3.0, 0.1);
}

TEST(HollowSlice, TheSupportsUnderAHollowModelStaySolid)
{
    // A 20 mm cube lifted on a 4 x 4 mm post; only the cube is hollowed.
    const auto cube = meshFrom(boxTriangles(0, 0, 5, 20, 20, 25));
    const auto post = meshFrom(boxTriangles(8, 8, 0, 12, 12, 5.2f));
    const Sliced s = slice(cube, hollow(2.0), {post});
    ASSERT_TRUE(s.ok);
    const double shell = 8000.0 - 4096.0;
    const double postVolume = 4.0 * 4.0 * 5.0; // its top 0.2 mm lies inside the cube's floor
    EXPECT_NEAR(s.volumeMm3, shell + postVolume, 0.01 * shell);
    EXPECT_TRUE(s.islands.empty());
}

TEST(HollowSlice, CavityCeilingsAreNoIslands)
{
    // The roof of the cavity is held by the walls around it: a hollow sphere has no more islands
    // than the solid one (none).
    const auto ball = meshFrom(slicingtest::sphereTriangles(0, 0, 10, 10, 48, 96));
    Lamellor::HollowParams solid;
    const Sliced plain = slice(ball, solid);
    const Sliced shell = slice(ball, hollow(2.0));
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(shell.ok);
    EXPECT_TRUE(plain.islands.empty());
    EXPECT_TRUE(shell.islands.empty());
    EXPECT_LT(shell.volumeMm3, 0.6 * plain.volumeMm3);
}

} // namespace
