#include "app/LayerPreview.h"

#include "geometry/Model.h"
#include "testsupport/SoupMesh.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

namespace
{

using testsupport::boxTriangles;
using testsupport::Triangle;

// A post with an arm beside it, joined only along the arm's top: the arm's first layer (z 10)
// stands on nothing.
VxprExportPlan postWithArmPlan()
{
    std::vector<Triangle> all;
    for (const auto &box :
         {boxTriangles(40, 20, 0, 44, 24, 13), boxTriangles(45, 20, 10, 60, 24, 13),
          boxTriangles(43.5f, 20, 12, 45.5f, 24, 13)})
        all.insert(all.end(), box.begin(), box.end());
    auto model = std::make_shared<Model>();
    testsupport::fillSoup(*model, all);
    VxprExportPlan plan;
    plan.job.meshes.push_back(model);
    plan.job.layerThickness = QStringLiteral("0.05");
    plan.job.refuseEmpty = true;
    return plan;
}

TEST(LayerPreview, keepsEveryLayerAndFindsThePartOfEachIsland)
{
    LayerPreview preview;
    QString error;
    ASSERT_TRUE(buildLayerPreview(postWithArmPlan(), PlatformSize{}, Lamellor::IslandParams(),
                                  nullptr, &preview, &error))
        << qPrintable(error);
    ASSERT_EQ(preview.layers.size(), 260u);
    EXPECT_EQ(preview.layers[0].parts.size(), 1u);
    EXPECT_NEAR(preview.layers[0].zMm, 0.025, 1e-9);
    ASSERT_EQ(preview.islands.size(), 1u);
    const LayerPreviewIsland &island = preview.islands[0];
    EXPECT_NEAR(island.island.z, 10.0, 0.05);
    EXPECT_NEAR(island.island.x, 52.5, 0.01);
    const LayerPreviewLayer &layer = preview.layers[size_t(island.island.layer)];
    ASSERT_EQ(layer.parts.size(), 2u);
    ASSERT_GE(island.part, 0);
    // The arm, not the post.
    EXPECT_GT(layer.parts[size_t(island.part)].front().front().X, 44500);
    EXPECT_EQ(preview.islandsOf(island.island.layer), std::vector<int>{0});
    EXPECT_TRUE(preview.islandsOf(0).empty());
    EXPECT_TRUE(preview.islandsOf(island.island.layer + 1).empty());
}

TEST(LayerPreview, aRefusedPlanEndsAtOnceWithItsReason)
{
    VxprExportPlan plan;
    plan.error = QStringLiteral("The scene holds no model to print");
    LayerPreview preview;
    QString error;
    EXPECT_FALSE(buildLayerPreview(plan, PlatformSize{}, Lamellor::IslandParams(), nullptr,
                                   &preview, &error));
    EXPECT_EQ(error, plan.error);

    LayerPreviewRun run;
    QSignalSpy finished(&run, &LayerPreviewRun::finished);
    run.start(plan, PlatformSize{});
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(finished.at(0).at(1).toString(), plan.error);
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(run.slicingRuns(), 0);
    EXPECT_EQ(run.result(), nullptr);
}

TEST(LayerPreview, aNewRequestReplacesTheRunningOne)
{
    LayerPreviewRun run;
    QSignalSpy finished(&run, &LayerPreviewRun::finished);
    const VxprExportPlan plan = postWithArmPlan();
    run.start(plan, PlatformSize{});
    run.start(plan, PlatformSize{});
    EXPECT_TRUE(run.isRunning());
    run.waitForFinished();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(run.slicingRuns(), 2);
    ASSERT_NE(run.result(), nullptr);
    EXPECT_EQ(run.result()->islands.size(), 1u);
}

TEST(LayerPreview, aCancelledRequestKeepsTheEarlierResult)
{
    LayerPreviewRun run;
    const VxprExportPlan plan = postWithArmPlan();
    run.start(plan, PlatformSize{});
    run.waitForFinished();
    const auto first = run.result();
    ASSERT_NE(first, nullptr);

    QSignalSpy finished(&run, &LayerPreviewRun::finished);
    run.start(plan, PlatformSize{});
    run.cancel();
    run.waitForFinished();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(finished.at(0).at(1).toString(), QStringLiteral("Canceled"));
    EXPECT_EQ(run.result(), first);
}

} // namespace

namespace
{

// The layer preview of a hollowed 20 mm cube with 2 mm walls, built on the worker as the window
// does (its meshes copied first): a layer halfway up is the wall ring, 20^2 - 16^2 mm^2.
TEST(LayerPreview, showsTheShellOfAHollowedModel)
{
    auto model = std::make_shared<Model>();
    testsupport::fillSoup(*model, boxTriangles(0, 0, 0, 20, 20, 20));
    model->hollowing().enabled = true;
    model->hollowing().wallMm = 2.0;
    VxprExportPlan plan;
    plan.job.meshes.push_back(model);
    plan.job.hollowModels.push_back(hollowModelOf(model));
    plan.job.layerThickness = QStringLiteral("0.05");
    LayerPreviewRun run;
    run.start(plan, PlatformSize{});
    run.waitForFinished();
    ASSERT_NE(run.result(), nullptr);
    const std::vector<LayerPreviewLayer> &layers = run.result()->layers;
    ASSERT_EQ(layers.size(), 400u);
    const LayerPreviewLayer &middle = layers[200];
    ASSERT_EQ(middle.parts.size(), 1u);
    ASSERT_EQ(middle.parts[0].size(), 2u) << "an outline and the cavity";
    EXPECT_NEAR(std::fabs(ClipperLib::Area(middle.parts[0][0])) -
                    std::fabs(ClipperLib::Area(middle.parts[0][1])),
                (400.0 - 256.0) * 1e6, 0.01 * 144.0 * 1e6);
    // The floor is solid.
    ASSERT_EQ(layers[10].parts.size(), 1u);
    EXPECT_EQ(layers[10].parts[0].size(), 1u);
}

} // namespace
