#include "app/VxprExport.h"

#include "geometry/DModelOperator.h"
#include "geometry/DScene.h"
#include "geometry/MeshRepair.h"
#include "geometry/Model.h"
#include "slicing/DlpSliceManager.h"
#include "slicing/IslandCheck.h"
#include "supports/SupportJob.h"
#include "supports/SupportProfiles.h"
#include "testsupport/MeshCorpus.h"
#include "testsupport/SoupMesh.h"
#include "testsupport/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using testsupport::Triangle;

namespace
{

// Islands of 0.05 mm^2 or more of the model as printed, counted by slicing it afresh.
int islandsOf(const std::shared_ptr<Model> &model)
{
    OrvaneDlp::SliceJob job;
    for (const auto &mesh : DScene::printMeshesOf(model))
        job.meshes.push_back(mesh);
    Lamellor::IslandFinder finder;
    job.layerVisitor = islandVisitor(finder);
    QString error;
    EXPECT_TRUE(OrvaneDlp::sliceLayers(job, nullptr, &error)) << error.toStdString();
    return int(finder.islands().size());
}

std::shared_ptr<Model> modelOf(const std::vector<Triangle> &triangles)
{
    auto model = std::make_shared<Model>();
    testsupport::fillSoup(*model, triangles);
    repairMesh(*model);
    model->computeCentroid();
    DModelOperator op;
    op.dropOntoPlatform({model});
    return model;
}

// A post with an arm hanging beside it, joined to it only at the top: the arm's first layer
// stands on nothing.
std::vector<Triangle> arm()
{
    return testsupport::joined(
        testsupport::joined(testsupport::boxTriangles(40, 20, 0, 44, 24, 13),
                            testsupport::boxTriangles(45, 20, 10, 60, 24, 13)),
        testsupport::boxTriangles(43.5, 20, 12, 45.5, 24, 13));
}

// Scan-like blobs: bumpy spheres turned various ways. Their dents and lumps leave regions that
// overhang detection does not mark, and the plain supports of both methods leave islands on
// them (some of the supports' own making).
std::function<std::vector<Triangle>()> scan(int k)
{
    return [k] {
        return testsupport::turned(
            testsupport::blob(48, 27, 10, 8 + k % 3, 4, 0.2 + 0.05 * (k % 4)), 17.0 * k, 31.0 * k,
            0, 0);
    };
}

struct IslandCase {
    const char *name;
    std::function<std::vector<Triangle>()> mesh;
    const char *profile;
};

class SupportedIslands : public ::testing::TestWithParam<IslandCase>
{
};

} // namespace

// Supports generated with the shipped profiles leave no island on the model: every region of
// every layer stands on the layer below, on a support or on the platform.
TEST_P(SupportedIslands, noIslandIsLeft)
{
    const IslandCase &c = GetParam();
    const QString profile =
        QDir(testsupport::binDir()).filePath(QStringLiteral("Orvane Cfgs/%1.ini").arg(c.profile));
    SupportParameters params;
    QString error;
    ASSERT_TRUE(loadSupportProfile(profile, &params, &error)) << error.toStdString();

    auto model = modelOf(c.mesh());
    const SupportJobResult result =
        generateSupportsForModel(*model, params, nullptr, QueryMode::Indexed, modelIslandProbe());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.islandsLeft, 0);
    EXPECT_EQ(islandsOf(model), 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, SupportedIslands,
                         ::testing::Values(IslandCase{"armMedium", arm, "medium"},
                                           IslandCase{"armFineB", arm, "fine-b"},
                                           IslandCase{"scan1Medium", scan(1), "medium"},
                                           IslandCase{"scan1FineB", scan(1), "fine-b"},
                                           IslandCase{"scan2Medium", scan(2), "medium"},
                                           IslandCase{"scan2FineB", scan(2), "fine-b"},
                                           IslandCase{"scan4Medium", scan(4), "medium"},
                                           IslandCase{"scan7FineB", scan(7), "fine-b"},
                                           IslandCase{"scan10Medium", scan(10), "medium"},
                                           IslandCase{"scan10FineB", scan(10), "fine-b"}),
                         [](const ::testing::TestParamInfo<IslandCase> &info) {
                             return std::string(info.param.name);
                         });

// Without the island pass, the same supports leave islands: the meshes above show the fault.
TEST(SupportedIslands, plainSupportsLeaveIslandsOnTheScans)
{
    const QString profile =
        QDir(testsupport::binDir()).filePath(QStringLiteral("Orvane Cfgs/medium.ini"));
    SupportParameters params;
    QString error;
    ASSERT_TRUE(loadSupportProfile(profile, &params, &error)) << error.toStdString();
    for (int k : {1, 2, 4, 10}) {
        auto model = modelOf(scan(k)());
        ASSERT_TRUE(generateSupportsForModel(*model, params, nullptr).ok);
        EXPECT_GT(islandsOf(model), 0) << "scan " << k;
    }
}
