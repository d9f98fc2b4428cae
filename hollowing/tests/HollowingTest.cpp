#include "hollowing/Hollowing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lamellor;
using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace
{

// Counter-clockwise circle (clockwise with hole set) of n points, in micrometres from mm.
Path circle(double cx, double cy, double r, int n = 256, bool hole = false)
{
    Path p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * (hole ? n - k : k) / n;
        p.emplace_back(cInt(std::llround((cx + r * std::cos(a)) * 1000.0)),
                       cInt(std::llround((cy + r * std::sin(a)) * 1000.0)));
    }
    return p;
}

Path rect(double x0, double y0, double x1, double y1, bool hole = false)
{
    Path p{{cInt(x0 * 1000), cInt(y0 * 1000)},
           {cInt(x1 * 1000), cInt(y0 * 1000)},
           {cInt(x1 * 1000), cInt(y1 * 1000)},
           {cInt(x0 * 1000), cInt(y1 * 1000)}};
    if (hole)
        std::reverse(p.begin(), p.end());
    return p;
}

// Layers of step mm through height mm, the first half a step up, each with the given section.
std::vector<Paths> prism(const Paths &section, double height, double step)
{
    return std::vector<Paths>(size_t(std::llround(height / step)), section);
}

// Area (mm^2) by the shoelace formula, written out here rather than taken from Clipper.
double shoelace(const Paths &paths)
{
    double twice = 0.0;
    for (const Path &p : paths)
        for (size_t i = 0; i < p.size(); ++i) {
            const IntPoint &a = p[i], &b = p[(i + 1) % p.size()];
            twice += double(a.X) * double(b.Y) - double(b.X) * double(a.Y);
        }
    return twice / 2.0 / 1.0e6;
}

double volume(const std::vector<Paths> &layers, double step)
{
    double v = 0.0;
    for (const Paths &l : layers)
        v += shoelace(l) * step;
    return v;
}

double pointToSegment(double px, double py, const IntPoint &a, const IntPoint &b)
{
    const double ax = a.X / 1000.0, ay = a.Y / 1000.0, bx = b.X / 1000.0, by = b.Y / 1000.0;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double f = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    f = std::max(0.0, std::min(1.0, f));
    const double qx = ax + f * dx - px, qy = ay + f * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

bool inside(const Paths &paths, double x, double y)
{
    int crossings = 0;
    for (const Path &p : paths)
        for (size_t i = 0; i < p.size(); ++i) {
            const double ax = p[i].X / 1000.0, ay = p[i].Y / 1000.0;
            const double bx = p[(i + 1) % p.size()].X / 1000.0;
            const double by = p[(i + 1) % p.size()].Y / 1000.0;
            if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay))
                ++crossings;
        }
    return crossings % 2 == 1;
}

// ---- volumes of hollowed prisms -------------------------------------------------------------

struct VolumeCase {
    const char *name;
    Paths section;
    double height;
    double step;
    double wall;
    bool openFloor;
    double expectedShell; // mm^3
};

void PrintTo(const VolumeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HollowVolume : public ::testing::TestWithParam<VolumeCase>
{
};

TEST_P(HollowVolume, ShellHoldsTheWorkedVolume)
{
    const VolumeCase &c = GetParam();
    const std::vector<Paths> layers = prism(c.section, c.height, c.step);
    HollowParams params;
    params.enabled = true;
    params.wallMm = c.wall;
    params.openFloor = c.openFloor;
    const HollowResult r = hollowLayers(layers, c.step / 2.0, c.step, params);
    ASSERT_FALSE(r.cancelled);
    ASSERT_EQ(r.shells.size(), layers.size());
    const double shell = volume(r.shells, c.step);
    EXPECT_NEAR(shell, c.expectedShell, 0.01 * c.expectedShell);
    EXPECT_NEAR(r.hollowVolumeMm3, shell, 1e-6 * shell);
    EXPECT_NEAR(r.solidVolumeMm3, volume(layers, c.step), 1e-6 * r.solidVolumeMm3);
    ASSERT_EQ(r.cavityList.size(), 1u);
    EXPECT_NEAR(r.cavityList[0].volumeMm3, r.solidVolumeMm3 - shell, 1e-6 * r.solidVolumeMm3);
    EXPECT_EQ(r.cavityList[0].drained, c.openFloor);
}

INSTANTIATE_TEST_SUITE_P(
    Prisms, HollowVolume,
    ::testing::Values(
        VolumeCase{"cube20_wall2", {rect(0, 0, 20, 20)}, 20, 0.05, 2, false, 8000.0 - 4096.0},
        VolumeCase{"cube20_wall1", {rect(0, 0, 20, 20)}, 20, 0.05, 1, false, 8000.0 - 5832.0},
        VolumeCase{"cube20_wall2_open_floor",
                   {rect(0, 0, 20, 20)},
                   20,
                   0.05,
                   2,
                   true,
                   8000.0 - 16.0 * 16.0 * 18.0},
        // A 30 x 30 frame around a 10 x 10 window, 10 mm tall: walls of 10 mm leave a ring
        // 26 x 26 less 14 x 14, 6 mm tall.
        VolumeCase{"frame_wall2",
                   {rect(0, 0, 30, 30), rect(10, 10, 20, 20, true)},
                   10,
                   0.1,
                   2,
                   false,
                   (900.0 - 100.0) * 10.0 - (676.0 - 196.0) * 6.0}),
    [](const ::testing::TestParamInfo<VolumeCase> &info) { return std::string(info.param.name); });

// ---- thin models stay solid ---------------------------------------------------------------

struct ThinCase {
    const char *name;
    Paths section;
    double height;
};

void PrintTo(const ThinCase &c, std::ostream *os)
{
    *os << c.name;
}

class ThinModel : public ::testing::TestWithParam<ThinCase>
{
};

TEST_P(ThinModel, StaysSolid)
{
    const ThinCase &c = GetParam();
    const std::vector<Paths> layers = prism(c.section, c.height, 0.05);
    HollowParams params;
    params.enabled = true;
    params.wallMm = 2.0;
    const HollowResult r = hollowLayers(layers, 0.025, 0.05, params);
    EXPECT_TRUE(r.cavityList.empty());
    EXPECT_NEAR(volume(r.shells, 0.05), volume(layers, 0.05), 1e-9);
    EXPECT_EQ(r.trappedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Thin, ThinModel,
    ::testing::Values(
        ThinCase{"plate_3mm_thick", {rect(0, 0, 30, 30)}, 3.0},
        ThinCase{"bar_3mm_wide", {rect(0, 0, 3, 30)}, 20.0},
        ThinCase{"tube_wall_3_9mm", {circle(0, 0, 10), circle(0, 0, 6.1, 256, true)}, 20.0}),
    [](const ::testing::TestParamInfo<ThinCase> &info) { return std::string(info.param.name); });

// ---- the shell of a sphere ------------------------------------------------------------------

struct Sphere {
    double radius = 10.0;
    double step = 0.1;
    std::vector<Paths> layers;
    std::vector<double> z;
};

Sphere sphere(double radius, double step)
{
    Sphere s;
    s.radius = radius;
    s.step = step;
    const int n = int(std::llround(2.0 * radius / step));
    for (int i = 0; i < n; ++i) {
        const double z = step / 2.0 + i * step; // base of the sphere at 0
        const double h = z - radius;
        s.z.push_back(z);
        s.layers.push_back({circle(0, 0, std::sqrt(radius * radius - h * h), 256)});
    }
    return s;
}

TEST(HollowSphere, ShellIsNeverThinnerThanTheWall)
{
    const double t = 2.0;
    const Sphere s = sphere(10.0, 0.1);
    HollowParams params;
    params.enabled = true;
    params.wallMm = t;
    const HollowResult r = hollowLayers(s.layers, s.z[0], s.step, params);
    ASSERT_EQ(r.cavities.size(), s.layers.size());

    // Every cavity point (a sample) lies at least t from the outside, in 3D: on each layer
    // within reach, the distance across is 0 where the point lies outside that layer's outline
    // and to the outline otherwise.
    const int reach = int(t / s.step) + 1;
    int checked = 0;
    double nearest = 1e9;
    for (size_t i = 0; i < r.cavities.size(); i += 3) {
        for (const Path &p : r.cavities[i]) {
            for (size_t k = 0; k < p.size(); k += 5) {
                const double px = p[k].X / 1000.0, py = p[k].Y / 1000.0;
                for (int j = int(i) - reach; j <= int(i) + reach; ++j) {
                    const double dz = (j - int(i)) * s.step;
                    double across = 0.0;
                    if (j >= 0 && j < int(s.layers.size()) && inside(s.layers[size_t(j)], px, py)) {
                        across = 1e9;
                        for (const Path &o : s.layers[size_t(j)])
                            for (size_t m = 0; m < o.size(); ++m)
                                across = std::min(
                                    across, pointToSegment(px, py, o[m], o[(m + 1) % o.size()]));
                    }
                    nearest = std::min(nearest, std::sqrt(across * across + dz * dz));
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 500);
    EXPECT_GE(nearest, t - 0.002);
    // And not much thicker: the cavity is nearly the sphere of radius R - t.
    const double inner = 4.0 / 3.0 * M_PI * std::pow(s.radius - t, 3.0);
    const double cavity = volume(r.cavities, s.step);
    EXPECT_LT(cavity, inner);
    EXPECT_GT(cavity, 0.9 * inner);
    ASSERT_EQ(r.cavityList.size(), 1u);
    EXPECT_FALSE(r.cavityList[0].drained);
}

// ---- drain holes ----------------------------------------------------------------------------

struct HoleCase {
    const char *name;
    std::vector<DrainHole> holes;
    bool drained;
};

void PrintTo(const HoleCase &c, std::ostream *os)
{
    *os << c.name;
}

DrainHole hole(double x, double y, double z, double ax, double ay, double az, double d = 3.0)
{
    DrainHole h;
    h.x = x;
    h.y = y;
    h.z = z;
    h.ax = ax;
    h.ay = ay;
    h.az = az;
    h.diameterMm = d;
    return h;
}

class DrainHoles : public ::testing::TestWithParam<HoleCase>
{
};

TEST_P(DrainHoles, OpenTheCavityOrWarn)
{
    const HoleCase &c = GetParam();
    const std::vector<Paths> layers = prism({rect(0, 0, 20, 20)}, 20, 0.1);
    HollowParams params;
    params.enabled = true;
    params.holes = c.holes;
    const HollowResult r = hollowLayers(layers, 0.05, 0.1, params);
    ASSERT_EQ(r.cavityList.size(), 1u);
    EXPECT_EQ(r.cavityList[0].drained, c.drained);
    EXPECT_EQ(r.trappedCount(), c.drained ? 0 : 1);
    ASSERT_EQ(r.holes.size(), c.holes.size());
    // Each hole takes its cylinder out of the shell: the shell is lighter than without holes.
    HollowParams plain = params;
    plain.holes.clear();
    const double without = hollowLayers(layers, 0.05, 0.1, plain).hollowVolumeMm3;
    if (!c.holes.empty() && c.drained) {
        EXPECT_LT(r.hollowVolumeMm3, without - 0.5 * M_PI * 1.5 * 1.5 * 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cube, DrainHoles,
    ::testing::Values(HoleCase{"none", {}, false},
                      HoleCase{"from_below", {hole(10, 10, 0, 0, 0, 1)}, true},
                      HoleCase{"from_the_side", {hole(0, 10, 10, 1, 0, 0)}, true},
                      HoleCase{"slanted_from_the_top", {hole(10, 10, 20, 1, 1, -2)}, true},
                      HoleCase{"beside_the_model", {hole(40, 10, 0, 0, 0, 1)}, false},
                      HoleCase{"too_short",
                               {[] {
                                   DrainHole h = hole(10, 10, 0, 0, 0, 1);
                                   h.depthMm = 1.0;
                                   return h;
                               }()},
                               false}),
    [](const ::testing::TestParamInfo<HoleCase> &info) { return std::string(info.param.name); });

TEST(DrainHoles, AHoleFromBelowCutsTheFloorLayers)
{
    const std::vector<Paths> layers = prism({rect(0, 0, 20, 20)}, 20, 0.1);
    HollowParams params;
    params.enabled = true;
    params.holes = {hole(10, 10, 0, 0, 0, 1)};
    const HollowResult r = hollowLayers(layers, 0.05, 0.1, params);
    // The lowest layer is the full square less one round hole of at least 3 mm.
    const double area = shoelace(r.shells[0]);
    EXPECT_LT(area, 400.0 - M_PI * 1.5 * 1.5 + 0.01);
    EXPECT_GT(area, 400.0 - M_PI * 1.5 * 1.5 * 1.02);
    EXPECT_FALSE(inside(r.shells[0], 10.0, 10.0));
    // It runs into the cavity by 1 mm and no further: the roof stays whole.
    EXPECT_NEAR(r.holes[0].depthMm, 3.0, 0.1);
    EXPECT_NEAR(shoelace(r.shells.back()), 400.0, 1e-6);
}

TEST(DrainHoles, SectionOfAHoleAtAnyAxis)
{
    // Vertical: a 32-gon around the circle, at least its area.
    const Path up = drainHoleSection(hole(5, 5, 0, 0, 0, 1), 4.0, 2.0);
    const double circleArea = M_PI * 1.5 * 1.5;
    EXPECT_GE(shoelace({up}), circleArea);
    EXPECT_LT(shoelace({up}), circleArea * 1.01);
    EXPECT_TRUE(drainHoleSection(hole(5, 5, 0, 0, 0, 1), 4.0, 4.5).empty());
    // Horizontal along x through its axis: a strip as wide as the hole, from the lead outside
    // (half the diameter plus 0.5 mm) to the depth.
    const Path side = drainHoleSection(hole(0, 5, 5, 1, 0, 0), 4.0, 5.0);
    const double length = 4.0 + 1.5 + 0.5;
    EXPECT_NEAR(shoelace({side}), length * 3.0, length * 3.0 * 0.01);
    EXPECT_TRUE(drainHoleSection(hole(0, 5, 5, 1, 0, 0), 4.0, 6.6).empty());
}

TEST(DrainHoles, AutomaticHolesOpenEachCavityFromItsLowestPoints)
{
    // Two cubes side by side make two cavities.
    const std::vector<Paths> layers = prism({rect(0, 0, 20, 20), rect(30, 0, 50, 20)}, 20, 0.1);
    HollowParams params;
    params.enabled = true;
    params.holes = {hole(10, 10, 0, 0, 0, 1)};
    HollowResult r = hollowLayers(layers, 0.05, 0.1, params);
    ASSERT_EQ(r.cavityList.size(), 2u);
    EXPECT_EQ(r.trappedCount(), 1);

    params.autoHoles = true;
    r = hollowLayers(layers, 0.05, 0.1, params);
    EXPECT_EQ(r.trappedCount(), 0);
    ASSERT_EQ(r.holes.size(), 3u); // the given one and two in the second cube
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_GT(r.holes[k].x, 30.0 + 2.0);
        EXPECT_LT(r.holes[k].x, 50.0 - 2.0);
        EXPECT_NEAR(r.holes[k].z, 0.0, 1e-9); // from the platform side
    }
    const double dx = r.holes[1].x - r.holes[2].x, dy = r.holes[1].y - r.holes[2].y;
    EXPECT_GT(std::sqrt(dx * dx + dy * dy), 3.0);
}

TEST(DrainHoles, AutomaticHolesReachASphereFromBelow)
{
    const Sphere s = sphere(10.0, 0.1);
    HollowParams params;
    params.enabled = true;
    params.autoHoles = true;
    const HollowResult r = hollowLayers(s.layers, s.z[0], s.step, params);
    ASSERT_EQ(r.cavityList.size(), 1u);
    EXPECT_TRUE(r.cavityList[0].drained);
    ASSERT_EQ(r.holes.size(), 2u);
    for (const DrainHole &h : r.holes)
        EXPECT_LT(h.z, 2.0);
}

TEST(HollowParams, RangesAreChecked)
{
    QString error;
    EXPECT_TRUE(checkWallThickness(0.5, &error));
    EXPECT_TRUE(checkWallThickness(10.0, &error));
    EXPECT_FALSE(checkWallThickness(0.49, &error));
    EXPECT_FALSE(checkWallThickness(10.01, &error));
    EXPECT_FALSE(checkWallThickness(std::nan(""), &error));
    EXPECT_TRUE(checkHoleDiameter(3.0, &error));
    EXPECT_FALSE(checkHoleDiameter(0.0, &error));
    EXPECT_FALSE(checkHoleDiameter(25.0, &error));
}

TEST(HollowParams, DisabledLeavesTheLayersAsTheyAre)
{
    const std::vector<Paths> layers = prism({rect(0, 0, 20, 20)}, 20, 0.1);
    HollowParams params;
    params.holes = {hole(10, 10, 0, 0, 0, 1)};
    const HollowResult r = hollowLayers(layers, 0.05, 0.1, params);
    EXPECT_EQ(r.shells, layers);
    EXPECT_TRUE(r.cavityList.empty());
    EXPECT_DOUBLE_EQ(r.hollowVolumeMm3, r.solidVolumeMm3);
}

TEST(HollowRun, CancelStopsTheRun)
{
    const std::vector<Paths> layers = prism({rect(0, 0, 20, 20)}, 20, 0.1);
    std::atomic<bool> cancel{true};
    HollowRunOptions options;
    options.cancel = &cancel;
    HollowParams params;
    params.enabled = true;
    EXPECT_TRUE(hollowLayers(layers, 0.05, 0.1, params, options).cancelled);
}

} // namespace
