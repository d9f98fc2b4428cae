#include "GlTestSupport.h"

#include "render/FrameSnapshot.h"
#include "render/HeadlessGlContext.h"
#include "render/HeadlessSnapshots.h"
#include "render/QtGlBridge.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Orvane3Ds;

// The context that needs no display draws the preview pictures as Qt's context on the display
// does: same renderer, same camera, so the same pictures up to the rasteriser's rounding.

namespace
{

const char *const kViewNames[] = {"front", "top", "left"};

int modelPixels(const QByteArray &canvas)
{
    int count = 0;
    for (int i = 0; i + 2 < canvas.size(); i += 3)
        count += (canvas[i] != 0 || canvas[i + 1] != 0 || canvas[i + 2] != 0) ? 1 : 0;
    return count;
}

// Pixels whose colour differs by more than a few levels in some channel.
int differingPixels(const QByteArray &a, const QByteArray &b)
{
    int count = 0;
    for (int i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        bool differs = false;
        for (int c = 0; c < 3; ++c)
            differs = differs || std::abs(int(uchar(a[i + c])) - int(uchar(b[i + c]))) > 4;
        count += differs ? 1 : 0;
    }
    return count;
}

struct SceneCase {
    const char *name;
    std::vector<std::array<float, 6>> boxes;
};

const SceneCase kScenes[] = {
    {"one box", {{-10, -20, 0, 10, 20, 30}}},
    {"box and tower", {{0, 0, 0, 20, 10, 5}, {0, 0, 0, 6, 6, 18}}},
    {"flat plate", {{0, 0, 0, 40, 30, 1}}},
};

} // namespace

TEST(HeadlessGlContext, isCurrentWhileItLivesAndNamedAsTheContext)
{
    QString error;
    {
        const std::unique_ptr<HeadlessGlContext> context = HeadlessGlContext::create(&error);
        ASSERT_TRUE(context) << error.toStdString();
        EXPECT_TRUE(hasCurrentGlContext());
        EXPECT_EQ(currentGlContext(), context.get());
    }
    EXPECT_FALSE(hasCurrentGlContext());
    EXPECT_EQ(currentGlContext(), nullptr);
}

TEST(HeadlessGlContext, drawsThePreviewPicturesAsQtsContextDoes)
{
    for (const SceneCase &scene : kScenes) {
        SCOPED_TRACE(scene.name);
        QList<std::shared_ptr<Model>> models;
        for (const auto &b : scene.boxes)
            models << rendertest::boxModel(b[0], b[1], b[2], b[3], b[4], b[5]);

        std::array<QByteArray, 3> underQt;
        QString error;
        ASSERT_TRUE(renderSnapshots(models, &underQt, &error)) << error.toStdString();

        std::array<QByteArray, 3> headless;
        {
            const std::unique_ptr<HeadlessGlContext> context = HeadlessGlContext::create(&error);
            ASSERT_TRUE(context) << error.toStdString();
            ASSERT_TRUE(renderSnapshotsInCurrentContext(models, &headless, &error))
                << error.toStdString();
        }
        for (int view = 0; view < 3; ++view) {
            SCOPED_TRACE(kViewNames[view]);
            ASSERT_EQ(headless[view].size(), SnapshotBytes);
            const int expected = modelPixels(underQt[view]);
            ASSERT_GT(expected, 100);
            EXPECT_NEAR(modelPixels(headless[view]), expected, expected / 100);
            EXPECT_LE(differingPixels(headless[view], underQt[view]), expected / 100);
        }
    }
}
