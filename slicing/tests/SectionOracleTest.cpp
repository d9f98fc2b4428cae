#include "TestMeshes.h"

#include "testsupport/MeshCorpus.h"

#include <gtest/gtest.h>

#include <cmath>

using slicingtest::engineLayerAreas;
using slicingtest::layerCountOf;
using testsupport::NamedMesh;
using testsupport::Triangle;

namespace
{

class ClosedCorpus : public ::testing::TestWithParam<NamedMesh>
{
};

} // namespace

// Every layer of a closed solid holds the area of its exact cross-section, worked out from the
// cut segments without chaining them.
TEST_P(ClosedCorpus, everyLayerHoldsTheExactCrossSection)
{
    const NamedMesh &m = GetParam();
    const int layers = layerCountOf(m.triangles);
    const std::vector<double> areas = engineLayerAreas(m.triangles, layers);
    int checked = 0;
    for (int k = 0; k < layers; ++k) {
        const double z = 0.025 + 0.05 * k;
        const double exact = testsupport::sectionArea(m.triangles, z, true);
        if (exact < 1.0)
            continue;
        ++checked;
        EXPECT_NEAR(areas[size_t(k)], exact, exact * 0.005)
            << m.name << " layer " << k << " at z " << z;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Solids, ClosedCorpus, ::testing::ValuesIn(testsupport::closedCorpus()),
                         [](const ::testing::TestParamInfo<NamedMesh> &info) {
                             return info.param.name;
                         });

// A CAD export (a plate with engraved letters). Two corners of a letter lie 23 um apart and are
// melded into one, which folds faces onto each other; turned, the layers cut those folds. The
// outlines were once chained by the positions of segment ends and took a wrong turn at the
// folds, leaving layers with a fraction of their area or none.
struct TurnCase {
    const char *name;
    int turn;
};

class EngravedPlate : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(EngravedPlate, everyLayerHoldsTheExactCrossSection)
{
    const std::vector<Triangle> plate = testsupport::readBinaryStlOnPlatform(
        QStringLiteral(RESINOR_SLICING_TEST_DATA "/engraved-plate.stl"));
    ASSERT_EQ(plate.size(), 3248u);
    const int t = GetParam().turn;
    const std::vector<Triangle> turned =
        t == 0 ? plate : testsupport::turned(plate, t * 37.3, t * 11.7, t * 5.1, 0.0137 * t);
    const int layers = layerCountOf(turned);
    const std::vector<double> areas = engineLayerAreas(turned, layers);
    for (int k = 0; k < layers; ++k) {
        const double z = 0.025 + 0.05 * k;
        const double exact = testsupport::sectionArea(turned, z, true);
        if (exact >= 1.0) {
            EXPECT_NEAR(areas[size_t(k)], exact, exact * 0.005) << "layer " << k << " at z " << z;
        }
    }
}

// Every turned case lost whole layers or most of one; the flat plate never did.
INSTANTIATE_TEST_SUITE_P(CadExport, EngravedPlate,
                         ::testing::Values(TurnCase{"flat", 0}, TurnCase{"turn1", 1},
                                           TurnCase{"turn2", 2}, TurnCase{"turn3", 3},
                                           TurnCase{"turn5", 5}, TurnCase{"turn8", 8},
                                           TurnCase{"turn11", 11}),
                         [](const ::testing::TestParamInfo<TurnCase> &info) {
                             return std::string(info.param.name);
                         });
