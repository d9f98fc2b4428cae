#include "supports/DsCylider.h"
#include "supports/DsPoint.h"
#include "supports/ManualSupportRecord.h"
#include "supports/ManualSupportSettings.h"
#include "supports/SupportJob.h"

#include "geometry/DScene.h"
#include "geometry/Model.h"

#include <gtest/gtest.h>

namespace
{

ManualSupportSettings rodAt(float x, float zTop, float zBottom)
{
    ManualSupportSettings s;
    s.topPoint = Point3f{x, 0, zTop};
    s.bottomPoint = Point3f{x, 0, zBottom};
    return s;
}

struct Fixture {
    std::shared_ptr<Model> model = std::make_shared<Model>();
    std::shared_ptr<ManualSupportRecord> record = std::make_shared<ManualSupportRecord>();

    Fixture()
    {
        model->setBaseName(QStringLiteral("m"));
        model->manualSupports().shared = record;
        record->setOwner(model);
    }
    std::shared_ptr<DsCylider> addRod(float x, float zTop, float zBottom)
    {
        return ManualSupportRecord::addRod(record, model->manualSupports().parts,
                                           rodAt(x, zTop, zBottom));
    }
};

TEST(ManualPieces, SceneAnnouncesEachRodThenItsTopThenItsBottomBall)
{
    Fixture f;
    auto first = f.addRod(1, 5, 0.5f);
    auto second = f.addRod(2, 6, 1);
    // Parts are stored balls first; the order of announcement comes from the pieces' links.
    DScene scene;
    std::vector<std::shared_ptr<Mesh3D>> announced;
    scene.callbacks().manualPieceAdded = [&](const std::shared_ptr<Mesh3D> &p) {
        announced.push_back(p);
    };
    scene.addModels({f.model});
    const std::vector<std::shared_ptr<Mesh3D>> expected{first,  first->top(),  first->bottom(),
                                                        second, second->top(), second->bottom()};
    EXPECT_EQ(announced, expected);
}

TEST(ManualPieces, PiecesKnowTheirModelAndLinks)
{
    Fixture f;
    auto rod = f.addRod(1, 5, 0);
    EXPECT_EQ(rod->manualOwner(), f.model);
    EXPECT_EQ(rod->top()->manualOwner(), f.model);
    EXPECT_EQ(rod->rodTopBall(), rod->top());
    EXPECT_EQ(rod->rodBottomBall(), rod->bottom());
    EXPECT_EQ(rod->top()->ballRodCount(), 1);
    EXPECT_EQ(rod->top()->ballCentre().z, 5.0f);

    // Without a group record the owner set on the rod still holds, for the balls as well.
    auto top = std::make_shared<DsPoint>(Point3f{0, 0, 3});
    auto bottom = std::make_shared<DsPoint>(Point3f{0, 0, 1});
    auto loose = std::make_shared<DsCylider>(top, bottom, 0.1f, 0.1f);
    loose->setManualOwner(f.model);
    EXPECT_EQ(bottom->manualOwner(), f.model);
    EXPECT_EQ(std::dynamic_pointer_cast<DsPoint>(top->clone())->manualOwner(), nullptr);
}

TEST(ManualPieces, SceneFindsTheOwnerOfAnAddedRodAndDetachesItOnRemoval)
{
    Fixture f;
    DScene scene;
    scene.addModels({f.model});
    std::vector<std::shared_ptr<Mesh3D>> parts;
    auto rod = ManualSupportRecord::addRod(f.record, parts, rodAt(3, 4, 0), f.model);
    scene.addManualPiece(rod);
    ASSERT_EQ(f.model->manualSupports().parts.size(), 1u);
    EXPECT_EQ(f.model->manualSupports().parts[0], rod);

    // A second rod on the same bottom ball keeps that ball when one rod goes.
    auto other = std::make_shared<DsCylider>(std::make_shared<DsPoint>(Point3f{3, 1, 4}),
                                             rod->bottom(), 0.1f, 0.1f);
    rod->bottom()->links().push_back(other);
    other->setManualOwner(f.model);
    scene.addManualPiece(rod->bottom());
    EXPECT_EQ(rod->bottom()->ballRodCount(), 2);
    scene.removeManualPiece(rod->bottom());
    EXPECT_EQ(f.model->manualSupports().parts.size(), 2u);
    scene.removeManualPiece(rod);
    EXPECT_EQ(rod->bottom()->ballRodCount(), 1);
    EXPECT_EQ(rod->top()->ballRodCount(), 0);
    EXPECT_EQ(f.model->manualSupports().parts.size(), 1u);
}

TEST(ManualPieces, BallCentredOnThePlatformIsNotPrinted)
{
    Fixture f;
    auto rod = f.addRod(1, 5, 0);
    DScene scene;
    scene.addModels({f.model});
    const std::vector<std::shared_ptr<Mesh3D>> meshes = scene.printMeshes();
    const std::vector<std::shared_ptr<Mesh3D>> expected{f.model, rod->top(), rod};
    EXPECT_EQ(meshes, expected);
}

// Lifting or lowering a model (the Height field, the support job's lift) carries its rods along,
// but a rod grown from the platform keeps its foot there and stretches.
TEST(ManualPieces, LiftKeepsPlatformFeetAndCarriesRodsOnTheModel)
{
    Fixture f;
    // A 10 mm cube standing 5 mm up.
    f.model->setIndexed(true);
    f.model->vertices() = {{0, -5, 5}, {10, -5, 5}, {0, 5, 15}, {10, 5, 15}};
    f.model->faces() = {Face{{0, 1, 2}}, Face{{1, 3, 2}}};
    f.model->recomputeBounds();
    auto grown = f.addRod(2, 5, 0);    // from the platform to the cube's bottom
    auto between = f.addRod(8, 12, 6); // from one place on the cube to another

    liftModelToHeight(*f.model, 8.0f);
    EXPECT_FLOAT_EQ(f.model->boundingBox().min.z, 8.0f);
    EXPECT_FLOAT_EQ(grown->top()->centre().z, 8.0f);
    EXPECT_FLOAT_EQ(grown->bottom()->centre().z, 0.0f) << "the foot stays on the platform";
    EXPECT_FLOAT_EQ(grown->topCentre().z, 8.0f);
    EXPECT_FLOAT_EQ(grown->bottomCentre().z, 0.0f) << "the rod stretches down to its foot";
    EXPECT_FLOAT_EQ(between->top()->centre().z, 15.0f);
    EXPECT_FLOAT_EQ(between->bottom()->centre().z, 9.0f);
    EXPECT_FLOAT_EQ(between->bottomCentre().z, 9.0f);

    liftModelToHeight(*f.model, 2.0f);
    EXPECT_FLOAT_EQ(grown->top()->centre().z, 2.0f);
    EXPECT_FLOAT_EQ(grown->bottom()->centre().z, 0.0f);
    EXPECT_FLOAT_EQ(grown->bottom()->centre().x, 2.0f);
    EXPECT_FLOAT_EQ(between->bottomCentre().z, 3.0f);
}

} // namespace
