#include "TestMeshes.h"

#include "slicing/DlpSliceManager.h"
#include "slicing/IslandCheck.h"
#include "slicing/VxprLayers.h"
#include "slicing/VxprLayout.h"

#include "geometry/Mesh3D.h"
#include "testsupport/MeshCorpus.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Lamellor;
using slicingtest::meshFrom;
using testsupport::boxTriangles;
using testsupport::Triangle;

namespace
{

// ---- layers drawn by hand --------------------------------------------------------------------

// Counter-clockwise rectangle in micrometres; clockwise with hole set.
ClipperLib::Path rect(int x0, int y0, int x1, int y1, bool hole = false)
{
    ClipperLib::Path p{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (hole)
        std::reverse(p.begin(), p.end());
    return p;
}

struct DrawnCase {
    const char *name;
    std::vector<SlicePart> below;
    std::vector<SlicePart> above;
    // Islands expected in the upper layer: centroid x, y (mm) and area (mm^2).
    std::vector<std::array<double, 3>> islands;
};

void PrintTo(const DrawnCase &c, std::ostream *os)
{
    *os << c.name;
}

class DrawnLayers : public ::testing::TestWithParam<DrawnCase>
{
};

TEST_P(DrawnLayers, IslandsOfTheUpperLayer)
{
    const DrawnCase &c = GetParam();
    IslandFinder finder;
    finder.addLayer(0.025, c.below);
    finder.addLayer(0.075, c.above);
    ASSERT_EQ(finder.layers(), 2);
    const std::vector<Island> &found = finder.islands();
    ASSERT_EQ(found.size(), c.islands.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].layer, 1);
        EXPECT_DOUBLE_EQ(found[i].z, 0.075);
        EXPECT_NEAR(found[i].x, c.islands[i][0], 1e-9);
        EXPECT_NEAR(found[i].y, c.islands[i][1], 1e-9);
        EXPECT_NEAR(found[i].areaMm2, c.islands[i][2], 1e-9);
    }
}

// A 10 x 10 mm square at the origin below, unless said otherwise.
const SlicePart kSquare{rect(0, 0, 10000, 10000)};

INSTANTIATE_TEST_SUITE_P(
    IslandFinder, DrawnLayers,
    ::testing::Values(
        DrawnCase{"sameSquareAbove", {kSquare}, {kSquare}, {}},
        // 2 x 2 mm beside the square, 1 mm apart: centroid (12, 1), 4 mm^2.
        DrawnCase{"squareBeside",
                  {kSquare},
                  {kSquare, {rect(11000, 0, 13000, 2000)}},
                  {{12.0, 1.0, 4.0}}},
        // Touching along an edge shares no area.
        DrawnCase{
            "touchingAlongAnEdge", {kSquare}, {{rect(10000, 0, 12000, 2000)}}, {{11.0, 1.0, 4.0}}},
        // 0.02 x 2 mm = 0.04 mm^2 of overlap holds it (above the 0.001 mm^2 tolerance).
        DrawnCase{"overlappingBySliver", {kSquare}, {{rect(9980, 0, 12000, 2000)}}, {}},
        // 0.001 x 0.5 mm = 0.0005 mm^2 of overlap is within the tolerance.
        DrawnCase{"overlappingWithinTolerance",
                  {kSquare},
                  {{rect(9999, 0, 10999, 500)}},
                  {{10.499, 0.25, 0.5}}},
        // A ring below (10 x 10 with an 8 x 8 hole) and a 4 x 4 square inside its hole: the
        // boxes overlap, the regions do not.
        DrawnCase{"inTheHoleBelow",
                  {{rect(0, 0, 10000, 10000), rect(1000, 1000, 9000, 9000, true)}},
                  {{rect(3000, 3000, 7000, 7000)}},
                  {{5.0, 5.0, 16.0}}},
        // A ring above a square: its centroid is the square's centre, its area 100 - 64.
        DrawnCase{"ringOverNothing",
                  {{rect(20000, 0, 22000, 2000)}},
                  {{rect(0, 0, 10000, 10000), rect(1000, 1000, 9000, 9000, true)}},
                  {{5.0, 5.0, 36.0}}},
        // Two squares below merging into one bar above.
        DrawnCase{"twoMergeIntoOne",
                  {{rect(0, 0, 2000, 2000)}, {rect(8000, 0, 10000, 2000)}},
                  {{rect(0, 0, 10000, 2000)}},
                  {}},
        // An L whose foot alone stands on a small square: the boxes say nothing, the clip does.
        DrawnCase{"lShapeOnItsFoot",
                  {{rect(0, 0, 1000, 1000)}},
                  {{ClipperLib::Path{
                      {0, 0}, {10000, 0}, {10000, 1000}, {1000, 1000}, {1000, 10000}, {0, 10000}}}},
                  {}},
        // Smaller than 0.05 mm^2 (0.2 x 0.2 mm): not reported.
        DrawnCase{"belowTheMinimumArea", {kSquare}, {kSquare, {rect(20000, 0, 20200, 200)}}, {}},
        // Nothing below at all.
        DrawnCase{"emptyLayerBelow", {}, {kSquare}, {{5.0, 5.0, 100.0}}}),
    [](const ::testing::TestParamInfo<DrawnCase> &info) { return std::string(info.param.name); });

TEST(IslandFinder, FirstLayerStandsOnThePlatform)
{
    IslandFinder finder;
    finder.addLayer(0.025, {kSquare});
    EXPECT_TRUE(finder.islands().empty());
}

TEST(IslandFinder, ReportsTheBoundingBox)
{
    const std::vector<std::vector<SlicePart>> layers{{}, {{rect(1000, 2000, 4000, 3500)}}};
    const std::vector<Island> found = findIslands(layers, {0.025, 0.075});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].minX, 1.0);
    EXPECT_DOUBLE_EQ(found[0].minY, 2.0);
    EXPECT_DOUBLE_EQ(found[0].maxX, 4.0);
    EXPECT_DOUBLE_EQ(found[0].maxY, 3.5);
    EXPECT_NEAR(found[0].areaMm2, 4.5, 1e-12);
}

// ---- meshes sliced as the export slices them --------------------------------------------------

std::vector<Triangle> joinedAll(std::initializer_list<std::vector<Triangle>> pieces)
{
    std::vector<Triangle> all;
    for (const auto &p : pieces)
        all = testsupport::joined(std::move(all), p);
    return all;
}

struct ExpectedIsland {
    int layer;
    double z, x, y;
    // The area, or a negative number to take the mesh's own cross-section at z.
    double area;
};

struct SceneCase {
    const char *name;
    std::function<std::vector<Triangle>()> triangles;
    double minAreaMm2;
    std::vector<ExpectedIsland> islands;
};

std::vector<Island> islandsOfScene(const std::vector<Triangle> &triangles, double minAreaMm2,
                                   int *layers = nullptr)
{
    IslandParams params;
    params.minAreaMm2 = minAreaMm2;
    IslandFinder finder(params);
    OrvaneDlp::SliceJob job;
    job.meshes = {meshFrom(triangles)};
    job.threadCount = 2;
    job.layerVisitor = [&finder](int, double z, const std::vector<SlicePart> &parts) {
        finder.addLayer(z, parts);
    };
    QString error;
    EXPECT_TRUE(OrvaneDlp::sliceLayers(job, nullptr, &error, layers)) << error.toStdString();
    if (layers) {
        EXPECT_EQ(*layers, finder.layers());
    }
    return finder.islands();
}

void PrintTo(const SceneCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlicedScene : public ::testing::TestWithParam<SceneCase>
{
};

// Layers lie at 0.025 + 0.05 k mm.
TEST_P(SlicedScene, FindsTheIslandsOfTheWorkedFigures)
{
    const SceneCase &c = GetParam();
    const std::vector<Triangle> triangles = c.triangles();
    const std::vector<Island> found = islandsOfScene(triangles, c.minAreaMm2);
    ASSERT_EQ(found.size(), c.islands.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const ExpectedIsland &e = c.islands[i];
        const double area = e.area >= 0 ? e.area : testsupport::sectionArea(triangles, e.z, true);
        EXPECT_EQ(found[i].layer, e.layer);
        EXPECT_NEAR(found[i].z, e.z, 1e-9);
        EXPECT_NEAR(found[i].x, e.x, 1e-3);
        EXPECT_NEAR(found[i].y, e.y, 1e-3);
        EXPECT_NEAR(found[i].areaMm2, area, 2e-3 * area + 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Islands, SlicedScene,
    ::testing::Values(
        // A T whose arm hangs beside the stem from z 6 and reaches it only by a bridge at the
        // top: the arm's first layer (z 6.025) is a 6 x 2 mm island centred at (6, 1).
        SceneCase{"tArmHangingBesideTheStem",
                  [] {
                      return joinedAll({boxTriangles(0, 0, 0, 2, 2, 10),
                                        boxTriangles(3, 0, 6, 9, 2, 10),
                                        boxTriangles(1.5f, 0, 9, 3.5f, 2, 10)});
                  },
                  0.05,
                  {{120, 6.025, 6.0, 1.0, 12.0}}},
        // The classic T: the bar rests on the stem. An overhang, not an island.
        SceneCase{"tBarOnTheStem",
                  [] {
                      return joinedAll(
                          {boxTriangles(4, 0, 0, 6, 2, 10), boxTriangles(0, 0, 9.5f, 10, 2, 11)});
                  },
                  0.05,
                  {}},
        // A stem of radius 2 and a cap of radius 6 from z 9.5: the cap overlaps the stem.
        SceneCase{"mushroomCap",
                  [] {
                      return joinedAll(
                          {testsupport::revolve({{0, 0}, {2, 0}, {2, 10}, {0, 10}}, 48, 10, 10),
                           testsupport::revolve({{0, 9.5}, {6, 9.5}, {6, 12}, {0, 12}}, 48, 10,
                                                10)});
                  },
                  0.05,
                  {}},
        // A sphere of radius 5 centred at (20, 15, 10) floats: its lowest layer, z 5.025, is
        // an island centred under its centre, as large as the mesh's own cross-section there.
        SceneCase{"floatingSphere",
                  [] { return slicingtest::sphereTriangles(20, 15, 10, 5, 40, 64); },
                  0.05,
                  {{100, 5.025, 20.0, 15.0, -1.0}}},
        // A cup on the platform: its rim stands on its wall.
        SceneCase{"cupRim", [] { return testsupport::cup(10, 10, 8, 1.5, 2, 12, 64); }, 0.05, {}},
        // Two legs joined by a bar from z 9: the layer where they merge stands on both.
        SceneCase{"twoLegsMerging",
                  [] {
                      return joinedAll({boxTriangles(0, 0, 0, 2, 2, 10),
                                        boxTriangles(8, 0, 0, 10, 2, 10),
                                        boxTriangles(0, 0, 9, 10, 2, 12)});
                  },
                  0.05,
                  {}},
        // A 0.2 x 0.2 mm speck (0.04 mm^2) floating from z 3 beside a box: below the minimum
        // area it is not reported; with a lower minimum it is, at (5.1, 5.1).
        SceneCase{"speckBelowTheMinimum",
                  [] {
                      return joinedAll(
                          {boxTriangles(0, 0, 0, 2, 2, 5), boxTriangles(5, 5, 3, 5.2f, 5.2f, 4)});
                  },
                  0.05,
                  {}},
        SceneCase{"speckAboveALowerMinimum",
                  [] {
                      return joinedAll(
                          {boxTriangles(0, 0, 0, 2, 2, 5), boxTriangles(5, 5, 3, 5.2f, 5.2f, 4)});
                  },
                  0.01,
                  {{60, 3.025, 5.1, 5.1, 0.04}}}),
    [](const ::testing::TestParamInfo<SceneCase> &info) { return std::string(info.param.name); });

// ---- packages read back ----------------------------------------------------------------------

QByteArray exportedPackage(const std::vector<Triangle> &triangles, std::vector<Island> *islands)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("job.vxpr");
    IslandFinder finder;
    OrvaneDlp::SliceJob job;
    job.meshes = {meshFrom(triangles)};
    job.threadCount = 2;
    job.layerVisitor = [&finder](int, double z, const std::vector<SlicePart> &parts) {
        finder.addLayer(z, parts);
    };
    QString error;
    EXPECT_TRUE(OrvaneDlp::exportVxpr(path, job, nullptr, &error)) << error.toStdString();
    *islands = finder.islands();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

std::vector<Triangle> boxAndFloatingSphere()
{
    return joinedAll(
        {boxTriangles(0, 0, 0, 4, 4, 3), slicingtest::sphereTriangles(20, 15, 10, 5, 40, 64)});
}

TEST(VxprLayers, ReadBackGivesTheIslandsOfTheExport)
{
    std::vector<Island> exported;
    QByteArray bytes = exportedPackage(boxAndFloatingSphere(), &exported);
    ASSERT_EQ(exported.size(), 1u);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    IslandFinder finder;
    OrvaneDlp::VxprInfo info;
    QString error;
    ASSERT_TRUE(OrvaneDlp::readVxprLayers(
        buffer,
        [&finder](int, double z, const std::vector<SlicePart> &parts) {
            finder.addLayer(z, parts);
        },
        &info, &error))
        << error.toStdString();
    EXPECT_EQ(finder.layers(), info.layerCount);
    EXPECT_EQ(info.layerCount, 300); // up to the sphere's top at 15 mm
    ASSERT_EQ(finder.islands().size(), 1u);
    const Island &read = finder.islands()[0];
    EXPECT_EQ(read.layer, exported[0].layer);
    EXPECT_NEAR(read.z, exported[0].z, 1e-6);
    EXPECT_NEAR(read.x, exported[0].x, 1e-3);
    EXPECT_NEAR(read.y, exported[0].y, 1e-3);
    EXPECT_NEAR(read.areaMm2, exported[0].areaMm2, 1e-3);
}

struct DamageCase {
    const char *name;
    std::function<void(QByteArray &)> damage;
    const char *message;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedPackage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedPackage, IsRefusedBeforeAnyLayer)
{
    std::vector<Island> exported;
    QByteArray bytes = exportedPackage(boxAndFloatingSphere(), &exported);
    GetParam().damage(bytes);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    int seen = 0;
    QString error;
    EXPECT_FALSE(OrvaneDlp::readVxprLayers(
        buffer, [&seen](int, double, const std::vector<SlicePart> &) { ++seen; }, nullptr, &error));
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
}

constexpr int kFirstRecord = OrvaneDlp::VxprLayout::kFirstLayerOffset;

void putInt32(QByteArray &b, int offset, uint32_t value)
{
    char bytes[4];
    qToLittleEndian<uint32_t>(value, bytes);
    b.replace(offset, 4, bytes, 4);
}

INSTANTIATE_TEST_SUITE_P(
    VxprLayers, DamagedPackage,
    ::testing::Values(
        DamageCase{"cutInsideTheLastLayer", [](QByteArray &b) { b.chop(5); }, "Truncated package"},
        DamageCase{"cutInsideThePreviews", [](QByteArray &b) { b.truncate(1000); },
                   "Truncated package"},
        // The first layer states a million paths.
        DamageCase{"lyingPathCount", [](QByteArray &b) { putInt32(b, kFirstRecord + 4, 1000000); },
                   "states 1000000 paths"},
        // The first path of the first layer states more points than the file holds.
        DamageCase{"lyingPointCount",
                   [](QByteArray &b) { putInt32(b, kFirstRecord + 8, 100000000); },
                   "Truncated package"},
        // A record more than the header states.
        DamageCase{"extraLayer", [](QByteArray &b) { b.append(QByteArray(8, '\0')); },
                   "data after the"},
        // The first point of the first layer is not a number.
        DamageCase{"notANumber", [](QByteArray &b) { putInt32(b, kFirstRecord + 12, 0x7fc00000u); },
                   "not a usable coordinate"}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

} // namespace
