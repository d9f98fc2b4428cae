#include "geometry/MeshRepair.h"

#include "geometry/Mesh3D.h"
#include "testsupport/MeshCorpus.h"
#include "testsupport/SoupMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using testsupport::Triangle;

namespace
{

// Volume by the divergence theorem over the triangles, in double.
double volumeOf(const std::vector<Triangle> &triangles)
{
    double v = 0.0;
    for (const Triangle &t : triangles) {
        const double a[3] = {t[0][0], t[0][1], t[0][2]};
        const double b[3] = {t[1][0], t[1][1], t[1][2]};
        const double c[3] = {t[2][0], t[2][1], t[2][2]};
        v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
             a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return v / 6.0;
}

std::vector<Triangle> box()
{
    return testsupport::boxTriangles(0, 0, 0, 20, 10, 5); // 1000 mm^3
}

std::vector<Triangle> sphere()
{
    return testsupport::blob(30, 20, 15, 10, 3, 0.0);
}

struct RepairCase {
    const char *name;
    std::function<std::vector<Triangle>()> broken;
    double volume; // of the mesh as it should be, mm^3
    MeshRepairReport expected;
};

class Repair : public ::testing::TestWithParam<RepairCase>
{
};

} // namespace

TEST_P(Repair, mendsTheMeshAndSaysWhat)
{
    const RepairCase &c = GetParam();
    Mesh3D mesh;
    testsupport::fillSoup(mesh, c.broken());
    const MeshRepairReport r = repairMesh(mesh);
    EXPECT_EQ(r.degenerate, c.expected.degenerate);
    EXPECT_EQ(r.duplicates, c.expected.duplicates);
    EXPECT_EQ(r.flipped, c.expected.flipped);
    EXPECT_EQ(r.holesClosed, c.expected.holesClosed);
    EXPECT_NEAR(mesh.volume(), c.volume, std::abs(c.volume) * 1e-4);
    // A second pass finds nothing left to mend.
    EXPECT_FALSE(repairMesh(mesh).any());
}

static const double kSphereVolume = volumeOf(sphere());

INSTANTIATE_TEST_SUITE_P(
    Meshes, Repair,
    ::testing::Values(
        RepairCase{"cleanBoxIsLeftAlone", box, 1000.0, {}},
        RepairCase{"boxWithItsTopFlipped",
                   [] {
                       auto t = box();
                       std::swap(t[2][1], t[2][2]);
                       std::swap(t[3][1], t[3][2]);
                       return t;
                   },
                   1000.0,
                   {0, 0, 2, 0}},
        RepairCase{
            "insideOutBox", [] { return testsupport::inverted(box()); }, 1000.0, {0, 0, 12, 0}},
        RepairCase{"sphereWithOneFaceMissing",
                   [] {
                       auto t = sphere();
                       t.erase(t.begin() + 17);
                       return t;
                   },
                   kSphereVolume, // the centre of a lone triangle's hole lies in its plane
                   {0, 0, 0, 1}},
        RepairCase{"storedTwiceOneCopyInverted",
                   [] { return testsupport::joined(sphere(), testsupport::inverted(sphere())); },
                   kSphereVolume,
                   {0, int(sphere().size()), 0, 0}},
        RepairCase{"aRepeatedFaceAndAZeroAreaSliver",
                   [] {
                       auto t = box();
                       t.push_back(t[5]);
                       t.push_back({{{0, 0, 2}, {10, 0, 2}, {20, 0, 2}}});
                       return t;
                   },
                   1000.0,
                   {1, 1, 0, 0}},
        RepairCase{"boxWithACavityKeepsItsInwardCavity",
                   [] {
                       return testsupport::joined(
                           testsupport::boxTriangles(0, 0, 0, 20, 20, 10),
                           testsupport::inverted(testsupport::boxTriangles(5, 5, 2, 15, 15, 8)));
                   },
                   4000.0 - 600.0,
                   {}},
        RepairCase{"twoBoxesSharingAFaceKeepTheWall",
                   [] {
                       return testsupport::joined(testsupport::boxTriangles(0, 0, 0, 10, 10, 10),
                                                  testsupport::boxTriangles(10, 0, 0, 20, 10, 10));
                   },
                   2000.0,
                   {}}),
    [](const ::testing::TestParamInfo<RepairCase> &info) { return std::string(info.param.name); });
