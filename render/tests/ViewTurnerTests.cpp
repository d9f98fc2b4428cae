#include "render/CContext.h"
#include "render/COrvaneFrame.h"
#include "render/DlpClipZWidget.h"
#include "render/DlpGlCamareWidget.h"
#include "render/ViewSamples.h"
#include "render/ViewTurner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace Orvane3Ds;

namespace
{

// A frame without GL: camera steps only touch the camera in the context.
class Turner : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        frame.homeView();
        turner.setStepPause(0);
    }

    const FrameCamera &camera() const { return context->camera; }
    Vec3f eye() const { return context->camera.eye(); }

    std::shared_ptr<CContext> context = std::make_shared<CContext>();
    COrvaneFrame frame{context};
    int repaints = 0;
    ViewTurner turner{&frame, [this] { ++repaints; }};
};

void expectNear(const Vec3f &a, const Vec3f &b, float tolerance = 0.5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void expectSameCamera(const FrameCamera &a, const FrameCamera &b)
{
    expectNear(a.eye(), b.eye(), 0.05f);
    expectNear(a.up(), b.up(), 1e-4f);
    expectNear(a.side(), b.side(), 1e-4f);
    EXPECT_NEAR(a.panSide(), b.panSide(), 1e-4f);
    EXPECT_NEAR(a.panUp(), b.panUp(), 1e-4f);
    EXPECT_NEAR(a.panHeight(), b.panHeight(), 1e-4f);
}

// What the view did before a standard view was chosen.
struct Before {
    const char *name;
    std::function<void(COrvaneFrame &, ViewTurner &)> act;
};

const Before BeforeCases[] = {
    {"nothing", [](COrvaneFrame &, ViewTurner &) {}},
    {"rightDragOverThePole",
     [](COrvaneFrame &f, ViewTurner &) {
         // Pitched past straight down and turned: the camera is upside down and rolled.
         f.pressRight(100, 100);
         f.dragRotate(173, 560);
         f.dragRotate(260, 610);
     }},
    {"panAndZoom",
     [](COrvaneFrame &f, ViewTurner &) {
         f.pressMiddle(0, 0);
         f.dragPan(200, -150);
         f.zoomBy(40.0f);
     }},
    {"leftView", [](COrvaneFrame &, ViewTurner &t) { t.left(); }},
    {"topView", [](COrvaneFrame &, ViewTurner &t) { t.top(); }},
    {"bottomView", [](COrvaneFrame &, ViewTurner &t) { t.bottom(); }},
    {"rightThenFarther",
     [](COrvaneFrame &, ViewTurner &t) {
         t.right();
         t.farther();
     }},
};

// Where each standard view looks from, worked out by hand from the home camera (eye (600, 0,
// 60) looking at the origin, up +Z, side (0, 1, 0)): top pitches it up by 90 degrees about the
// side, bottom down, left and right turn it a quarter about +Z.
struct Expected {
    const char *name;
    ViewTurner::View view;
    Vec3f eye;
    Vec3f side;
};

const Expected ExpectedCases[] = {
    {"front", ViewTurner::View::Front, {600.0f, 0.0f, 60.0f}, {0.0f, 1.0f, 0.0f}},
    {"top", ViewTurner::View::Top, {-60.0f, 0.0f, 600.0f}, {0.0f, 1.0f, 0.0f}},
    {"bottom", ViewTurner::View::Bottom, {60.0f, 0.0f, -600.0f}, {0.0f, 1.0f, 0.0f}},
    {"left", ViewTurner::View::Left, {0.0f, 600.0f, 60.0f}, {-1.0f, 0.0f, 0.0f}},
    {"right", ViewTurner::View::Right, {0.0f, -600.0f, 60.0f}, {1.0f, 0.0f, 0.0f}},
};

class StandardView : public ::testing::TestWithParam<std::tuple<Before, Expected>>
{
};

} // namespace

TEST_P(StandardView, endsInTheSameCameraWhateverCameBefore)
{
    const Before &before = std::get<0>(GetParam());
    const Expected &expected = std::get<1>(GetParam());
    auto context = std::make_shared<CContext>();
    COrvaneFrame frame{context};
    frame.homeView();
    ViewTurner turner{&frame};
    before.act(frame, turner);
    turner.show(expected.view);
    const FrameCamera &c = context->camera;
    expectNear(c.eye(), expected.eye, 0.5f);
    expectNear(c.side(), expected.side, 1e-3f);
    EXPECT_NEAR(c.side().z, 0.0f, 1e-5f) << "no roll";
    EXPECT_NEAR(c.panSide(), 0.0f, 1e-5f);
    EXPECT_NEAR(c.panUp(), 0.0f, 1e-5f);
    EXPECT_NEAR(c.panHeight(), 60.0f, 1e-5f);
    EXPECT_NEAR((c.eye() - c.target()).length(), 603.0f, 0.1f) << "the zoom is reset too";

    // The very camera of the same button pressed on a fresh view.
    auto freshContext = std::make_shared<CContext>();
    COrvaneFrame fresh{freshContext};
    fresh.homeView();
    ViewTurner freshTurner{&fresh};
    freshTurner.show(expected.view);
    expectSameCamera(c, freshContext->camera);
    EXPECT_EQ(frame.viewProjection(), fresh.viewProjection());
}

INSTANTIATE_TEST_SUITE_P(Views, StandardView,
                         ::testing::Combine(::testing::ValuesIn(BeforeCases),
                                            ::testing::ValuesIn(ExpectedCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(CameraPose, blendGoesTheShortWayAndEndsExactly)
{
    const auto top = ViewTurner::standardPose(ViewTurner::View::Top);
    const auto right = ViewTurner::standardPose(ViewTurner::View::Right);
    FrameCamera start;
    start.setPose(top);
    FrameCamera end;
    end.setPose(right);
    FrameCamera half;
    half.setPose(FrameCamera::blend(top, right, 0.5f));
    // Halfway between looking down and looking along +Y: the eye is as far from the target.
    EXPECT_NEAR(half.eye().length(), 603.0f, 0.1f);
    const float a = std::acos(std::clamp(half.forward().dot(start.forward()), -1.0f, 1.0f));
    const float b = std::acos(std::clamp(half.forward().dot(end.forward()), -1.0f, 1.0f));
    EXPECT_NEAR(a, b, 1e-3f);
    const auto last = FrameCamera::blend(top, right, 1.0f);
    EXPECT_EQ(last.eye, right.eye);
    EXPECT_EQ(last.up, right.up);
}

TEST_F(Turner, farAndNearZoom)
{
    const float before = (eye() - context->camera.target()).length();
    turner.farther();
    const float farther = (eye() - context->camera.target()).length();
    EXPECT_GT(farther, before);
    turner.nearer();
    EXPECT_LT((eye() - context->camera.target()).length(), farther);
    EXPECT_EQ(repaints, 2);
}

TEST_F(Turner, theCameraButtonsDriveTheTurner)
{
    DlpGlCamareWidget buttons(&turner);
    buttons.topButton()->click();
    EXPECT_NEAR(eye().z, 600.0f, 1.0f);
    EXPECT_TRUE(buttons.topButton()->isEnabled()) << "pressing a view twice is harmless";
    buttons.bottomButton()->click();
    EXPECT_NEAR(eye().z, -600.0f, 1.0f);
}

TEST_F(Turner, animatedPressReturnsAtOnceAndEveryFrameOfItIsAMovingOne)
{
    turner.setAnimated(true);
    turner.setDuration(200);
    frame.setSettleDelay(60000);
    const Vec3f start = eye();
    turner.top();
    // Nothing moved yet: the frames come from the event loop.
    expectNear(eye(), start, 0.01f);
    EXPECT_TRUE(turner.isAnimating());
    QElapsedTimer timer;
    timer.start();
    bool movingWhileTurning = true;
    int frames = 0;
    while (turner.isAnimating() && timer.elapsed() < 10000) {
        const int before = repaints;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Never more than one frame per pass of the event loop.
        EXPECT_LE(repaints - before, 1);
        if (repaints > before && turner.isAnimating()) {
            ++frames;
            movingWhileTurning = movingWhileTurning && frame.isViewMoving();
        }
    }
    EXPECT_FALSE(turner.isAnimating());
    EXPECT_GE(frames, 1);
    EXPECT_TRUE(movingWhileTurning) << "stand-ins are drawn while the view turns";
    EXPECT_FALSE(frame.isViewMoving()) << "the last frame is drawn at full detail";
    expectSameCamera(camera(), [] {
        FrameCamera c;
        c.setPose(ViewTurner::standardPose(ViewTurner::View::Top));
        return c;
    }());
}

TEST_F(Turner, pressDuringAnAnimationFinishesItFirst)
{
    turner.setAnimated(true);
    turner.top();
    turner.bottom();
    for (int i = 0; i < 1000 && turner.isAnimating(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(turner.isAnimating());
    EXPECT_NEAR(eye().z, -600.0f, 1.0f);
}

// Multisampling offered to the view: none on software renderers, else up to 8.
struct SampleCase {
    const char *name;
    const char *renderer;
    int maxSamples;
    int expected;
};

class ViewSamples : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(ViewSamples, fromTheRendererAndWhatItOffers)
{
    EXPECT_EQ(viewSampleCount(QLatin1String(GetParam().renderer), GetParam().maxSamples),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, ViewSamples,
    ::testing::Values(SampleCase{"llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", 16, 0},
                      SampleCase{"softpipe", "softpipe", 4, 0},
                      SampleCase{"swrast", "Mesa X11 swrast", 4, 0},
                      SampleCase{"gpuOffersMore", "NVIDIA GeForce GTX 1060/PCIe/SSE2", 32, 8},
                      SampleCase{"gpuOffersFewer", "Mesa Intel(R) UHD Graphics 620", 4, 4},
                      SampleCase{"gpuOffersNone", "AMD Radeon", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ViewSamplesProbe, theTestDisplayIsSoftwareAndGetsNone)
{
    // The suite runs on Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1).
    if (qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE") != QLatin1String("1"))
        GTEST_SKIP() << "not on the software renderer";
    EXPECT_EQ(probeViewSampleCount(), 0);
}

TEST(ClipZWidget, sliderStepsCutTheSceneInTenthsOfAMillimetre)
{
    bool upCut = false;
    float clip = -1.0f;
    int paints = 0;
    DlpClipZWidget widget({[&upCut](bool v) { upCut = v; }, [&upCut] { return upCut; },
                           [&clip](float z) { clip = z; }, [&paints] { ++paints; }});
    EXPECT_TRUE(upCut);
    EXPECT_EQ(DlpClipZWidget::stepsForTop(0.0f), 0);
    EXPECT_EQ(DlpClipZWidget::stepsForTop(30.0f), 300);
    EXPECT_EQ(DlpClipZWidget::stepsForTop(30.04f), 300);
    EXPECT_EQ(DlpClipZWidget::stepsForTop(30.06f), 301);
    widget.setTotal(300);
    EXPECT_EQ(widget.slider()->maximum(), 300);
    EXPECT_GT(clip, 1e30f); // nothing cut
    widget.slider()->setValue(125);
    EXPECT_FLOAT_EQ(clip, 12.51f);
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(widget.label()->isHidden());
    widget.slider()->setValue(0);
    EXPECT_GT(clip, 1e30f);
    EXPECT_TRUE(widget.label()->isHidden());
}
