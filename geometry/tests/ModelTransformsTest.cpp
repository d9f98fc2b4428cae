#include "geometry/ModelTransforms.h"

#include "BoxModels.h"
#include "geometry/DScene.h"
#include "geometry/Model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct TurnRow {
    const char *name;
    int axis;
    double degrees;
    Vec3f in;
    Vec3f expected; // worked by hand: right-hand turns about the fixed axes
};

class AxisTurn : public ::testing::TestWithParam<TurnRow>
{
};

TEST_P(AxisTurn, quarterTurnsAreExactAndRightHanded)
{
    const TurnRow &row = GetParam();
    const Vec3f out = transformVector(axisTurnMatrix(row.axis, row.degrees), row.in);
    EXPECT_EQ(out.x, row.expected.x);
    EXPECT_EQ(out.y, row.expected.y);
    EXPECT_EQ(out.z, row.expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AxisTurn,
    ::testing::Values(TurnRow{"xQuarterTakesYToZ", 0, 90, {0, 1, 0}, {0, 0, 1}},
                      TurnRow{"yQuarterTakesZToX", 1, 90, {0, 0, 1}, {1, 0, 0}},
                      TurnRow{"zQuarterTakesXToY", 2, 90, {1, 0, 0}, {0, 1, 0}},
                      TurnRow{"zHalfTurn", 2, 180, {1, 2, 3}, {-1, -2, 3}},
                      TurnRow{"xMinusQuarter", 0, -90, {0, 1, 0}, {0, 0, -1}},
                      TurnRow{"fullTurnsLeaveAlone", 1, 720, {1, 2, 3}, {1, 2, 3}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModelTransforms, turnMatrixTurnsXThenYThenZ)
{
    // x 90 takes y to z, then y 90 takes that z to x: the x 90 then y 90 turn sends y to x.
    const Vec3f out = transformVector(turnMatrix(90, 90, 0), {0, 1, 0});
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST(ModelTransforms, scaleKeepsTheCentreAndSetsALiftedModelOnThePlatform)
{
    DScene scene;
    auto model = boxModel(10, 20, 5, 20, 30, 15); // a 10 mm cube lifted 5 mm
    scene.addModels({model});
    applyScale(scene, model, scaleAboutBase(*model, 2, 1, 3));
    const Box3f &box = model->boundingBox();
    EXPECT_FLOAT_EQ(box.min.x, 5.0f); // centre x 15 kept, width 20
    EXPECT_FLOAT_EQ(box.max.x, 25.0f);
    EXPECT_FLOAT_EQ(box.min.y, 20.0f);
    EXPECT_FLOAT_EQ(box.max.y, 30.0f);
    EXPECT_FLOAT_EQ(box.min.z, 0.0f); // on the platform, as the scale panel leaves it
    EXPECT_FLOAT_EQ(box.max.z, 30.0f);
}

TEST(ModelTransforms, aTurnAboutXRestsTheModelOnThePlatform)
{
    DScene scene;
    auto model = boxModel(0, 0, 0, 20, 10, 5);
    scene.addModels({model});
    turnModel(scene, model, axisTurnMatrix(0, 90), true);
    const Box3f &box = model->boundingBox();
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, 20.0f);
    EXPECT_FLOAT_EQ(box.max.y - box.min.y, 5.0f);
    EXPECT_FLOAT_EQ(box.max.z - box.min.z, 10.0f);
    EXPECT_FLOAT_EQ(box.min.z, 0.0f);
}

TEST(ModelTransforms, copiesAreNumberedAfterTheHighestNumberOfTheirName)
{
    auto a = boxModel(10, 10, 10);
    auto b = boxModel(10, 10, 10);
    a->setBaseName(QStringLiteral("part.stl"));
    b->setBaseName(QStringLiteral("part.stl"));
    b->copyNumber() = 4;
    const ModelList scene{a, b};
    const ModelList copies = makeCopies(scene, {a}, 2, 2, PlatformSize{});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.front()->copyNumber(), 5u);
    EXPECT_EQ(copies.back()->copyNumber(), 6u);
    // Placed beside the scene: left of its leftmost model, not on top of it.
    for (const auto &copy : copies)
        EXPECT_LE(copy->boundingBox().max.x, a->boundingBox().min.x);
}

} // namespace
