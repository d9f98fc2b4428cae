#include "app/HollowingCommand.h"
#include "app/CommandStack.h"

#include "geometry/DScene.h"
#include "geometry/Model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct Scene {
    std::shared_ptr<DScene> scene = std::make_shared<DScene>();
    std::shared_ptr<CommandTarget> target = std::make_shared<CommandTarget>();
    std::shared_ptr<Model> model = std::make_shared<Model>();
    CommandStack stack;

    Scene()
    {
        target->scene = scene.get();
        scene->addModels({model});
    }
};

TEST(HollowingCommand, EveryChangeUndoesAndRedoes)
{
    Scene s;
    Lamellor::HollowParams p;
    p.enabled = true;
    ASSERT_TRUE(changeHollowing(s.stack, s.target, s.model, p));
    p.wallMm = 3.0;
    ASSERT_TRUE(changeHollowing(s.stack, s.target, s.model, p));
    p.holes.push_back(drainHoleAtSurface({10, 0, 5}, {1, 0, 0}, 2.5));
    ASSERT_TRUE(changeHollowing(s.stack, s.target, s.model, p));
    const Lamellor::HollowParams withHole = p;
    p.holes.clear();
    ASSERT_TRUE(changeHollowing(s.stack, s.target, s.model, p));
    // Giving it what it has records nothing.
    EXPECT_FALSE(changeHollowing(s.stack, s.target, s.model, p));
    EXPECT_STREQ(s.stack.undoName(), "Hollowing");

    ASSERT_TRUE(s.stack.undo()); // the hole comes back
    EXPECT_EQ(s.model->hollowing(), withHole);
    ASSERT_TRUE(s.stack.undo()); // the hole goes
    EXPECT_TRUE(s.model->hollowing().holes.empty());
    EXPECT_DOUBLE_EQ(s.model->hollowing().wallMm, 3.0);
    ASSERT_TRUE(s.stack.undo());
    EXPECT_DOUBLE_EQ(s.model->hollowing().wallMm, Lamellor::kDefaultWallMm);
    ASSERT_TRUE(s.stack.undo());
    EXPECT_EQ(s.model->hollowing(), Lamellor::HollowParams());
    EXPECT_FALSE(s.stack.undo());

    ASSERT_TRUE(s.stack.redo());
    ASSERT_TRUE(s.stack.redo());
    ASSERT_TRUE(s.stack.redo());
    EXPECT_EQ(s.model->hollowing(), withHole);
}

TEST(HollowingCommand, AClickedHoleRunsIntoTheModelAgainstTheNormal)
{
    const Lamellor::DrainHole h = drainHoleAtSurface({1, 2, 3}, {0, 3, 4});
    EXPECT_DOUBLE_EQ(h.x, 1.0);
    EXPECT_DOUBLE_EQ(h.y, 2.0);
    EXPECT_DOUBLE_EQ(h.z, 3.0);
    EXPECT_DOUBLE_EQ(h.ax, 0.0);
    EXPECT_DOUBLE_EQ(h.ay, -0.6);
    EXPECT_DOUBLE_EQ(h.az, -0.8);
    EXPECT_DOUBLE_EQ(h.diameterMm, Lamellor::kDefaultHoleDiameterMm);
    EXPECT_DOUBLE_EQ(h.depthMm, 0.0); // through the wall
}

} // namespace
