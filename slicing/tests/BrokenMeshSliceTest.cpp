#include "TestMeshes.h"

#include "geometry/Mesh3D.h"
#include "geometry/MeshRepair.h"
#include "testsupport/MeshCorpus.h"
#include "testsupport/SoupMesh.h"

#include <gtest/gtest.h>

#include <functional>

using slicingtest::engineLayerAreas;
using testsupport::Triangle;

namespace
{

// The triangles after the import's repair.
std::vector<Triangle> repaired(const std::vector<Triangle> &triangles)
{
    Mesh3D mesh;
    testsupport::fillSoup(mesh, triangles);
    repairMesh(mesh);
    std::vector<Triangle> out;
    for (const Face &f : mesh.faces()) {
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            const Point3f &p = mesh.vertices()[f.v[k]];
            t[size_t(k)] = {p.x, p.y, p.z};
        }
        out.push_back(t);
    }
    return out;
}

std::vector<Triangle> blob()
{
    return testsupport::blob(48, 27, 12, 12, 5, 0.15);
}

struct BrokenCase {
    const char *name;
    std::function<std::vector<Triangle>()> whole;  // the mesh before it broke
    std::function<std::vector<Triangle>()> broken; // as a file might bring it
    bool mayGrow; // stacked shells: the layer holds their union, more than one shell
};

class BrokenMesh : public ::testing::TestWithParam<BrokenCase>
{
};

} // namespace

// Repaired on import and sliced, a broken mesh keeps at least 90 % of the area the whole mesh
// has on each layer (worked out from its cut segments), and invents none where it had none.
TEST_P(BrokenMesh, keepsTheMaterialOfEveryLayer)
{
    const BrokenCase &c = GetParam();
    const std::vector<Triangle> whole = c.whole();
    float top = 0.0f;
    for (const Triangle &t : whole)
        for (const auto &v : t)
            top = std::max(top, v[2]);
    const int layers = int(top / 0.05f) + 1;
    const std::vector<double> areas = engineLayerAreas(repaired(c.broken()), layers);
    for (int k = 0; k < layers; ++k) {
        const double z = 0.025 + 0.05 * k;
        const double exact = testsupport::sectionArea(whole, z, true);
        if (exact < 1.0) {
            if (exact == 0.0) {
                EXPECT_EQ(areas[size_t(k)], 0.0) << "layer " << k << " at z " << z;
            }
            continue;
        }
        EXPECT_GE(areas[size_t(k)], 0.9 * exact) << "layer " << k << " at z " << z;
        if (!c.mayGrow) {
            EXPECT_LE(areas[size_t(k)], 1.1 * exact) << "layer " << k << " at z " << z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenMesh,
    ::testing::Values(
        BrokenCase{"everySeventhFaceFlipped", blob,
                   [] { return testsupport::flippedEvery(blob(), 7, 3); }, false},
        BrokenCase{"boxWithItsTopFlipped",
                   [] { return testsupport::gridBox(30, 15, 0, 60, 40, 10, 3); },
                   [] {
                       auto t = testsupport::gridBox(30, 15, 0, 60, 40, 10, 3);
                       for (int i = 18; i < 36; ++i)
                           std::swap(t[size_t(i)][1], t[size_t(i)][2]);
                       return t;
                   },
                   false},
        BrokenCase{"storedTwiceOneCopyInverted", blob,
                   [] { return testsupport::joined(blob(), testsupport::inverted(blob())); },
                   false},
        BrokenCase{"holesInTheSurface", blob,
                   [] {
                       auto t = testsupport::withHole(blob(), 48, 27 + 12, 12, 1.2);
                       return testsupport::withHole(t, 48 + 12, 27, 14, 0.8);
                   },
                   false},
        BrokenCase{
            "stackedShells", blob,
            [] { return testsupport::joined(blob(), testsupport::moved(blob(), 0.4, 0.3, 0)); },
            true},
        BrokenCase{"stackedAndDecimated", blob,
                   [] {
                       return testsupport::clusterDecimated(
                           testsupport::joined(blob(), testsupport::moved(blob(), 0.3, 0.2, 0.0)),
                           0.45);
                   },
                   true},
        BrokenCase{"emptyLayersBetweenTwoBodiesStayEmpty",
                   [] {
                       return testsupport::joined(testsupport::boxTriangles(30, 15, 0, 50, 35, 5),
                                                  testsupport::boxTriangles(30, 15, 8, 50, 35, 12));
                   },
                   [] {
                       return testsupport::joined(
                           testsupport::flippedEvery(
                               testsupport::boxTriangles(30, 15, 0, 50, 35, 5), 5),
                           testsupport::withHole(testsupport::boxTriangles(30, 15, 8, 50, 35, 12),
                                                 31, 16, 12, 1));
                   },
                   false}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

// Vertex clustering, as decimation tools do it, leaves non-manifold edges, folds and holes.
// The repaired, sliced result keeps 90 % of each layer of the decimated shape itself.
TEST(BrokenMesh, decimatedScanKeepsNinetyPercentOfEveryLayer)
{
    for (double cell : {0.3, 0.6, 1.2}) {
        const std::vector<Triangle> decimated = testsupport::clusterDecimated(blob(), cell);
        const std::vector<Triangle> mended = repaired(decimated);
        float top = 0.0f;
        for (const Triangle &t : mended)
            for (const auto &v : t)
                top = std::max(top, v[2]);
        const int layers = int(top / 0.05f) + 1;
        const std::vector<double> areas = engineLayerAreas(mended, layers);
        for (int k = 0; k < layers; ++k) {
            const double z = 0.025 + 0.05 * k;
            const double exact = testsupport::sectionArea(mended, z, true);
            if (exact >= 1.0) {
                EXPECT_GE(areas[size_t(k)], 0.9 * exact) << "cell " << cell << " layer " << k;
            }
        }
    }
}
