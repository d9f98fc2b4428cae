#include "slicing/LayerPipeline.h"
#include "slicing/Mesh.h"

#include "testsupport/MeshCorpus.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lamellor;
using testsupport::NamedMesh;
using testsupport::Triangle;

namespace
{

// The area of every layer (mm^2) as the program's engine slices the triangles, layers at
// 0.025 + k * 0.05 mm.
std::vector<double> engineAreas(const std::vector<Triangle> &triangles, int layers)
{
    Mesh mesh;
    for (const Triangle &t : triangles)
        mesh.addFace(Mesh::fromMillimetres(t[0][0], t[0][1], t[0][2]),
                     Mesh::fromMillimetres(t[1][0], t[1][1], t[1][2]),
                     Mesh::fromMillimetres(t[2][0], t[2][1], t[2][2]));
    mesh.finish();
    std::vector<double> areas(size_t(layers), 0.0);
    LayerPipelineParams params;
    params.z0 = 25;
    params.step = 50;
    params.layerCount = layers;
    params.encode = [](int, int32_t, const std::vector<SlicePart> &parts, LayerOutput &out) {
        double a = 0.0;
        for (const SlicePart &part : parts)
            for (const ClipperLib::Path &path : part)
                a += ClipperLib::Area(path);
        out.area = a / 1e6;
    };
    params.write = [&areas](int layer, const LayerOutput &out) {
        areas[size_t(layer)] = out.area;
        return true;
    };
    runLayerPipeline(&mesh, params);
    return areas;
}

int layerCountOf(const std::vector<Triangle> &triangles)
{
    float top = 0.0f;
    for (const Triangle &t : triangles)
        for (const auto &v : t)
            top = std::max(top, v[2]);
    return int(top / 0.05f) + 1;
}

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
    const std::vector<double> areas = engineAreas(m.triangles, layers);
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
