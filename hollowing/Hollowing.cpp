#include "hollowing/Hollowing.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <thread>

namespace Lamellor
{

namespace
{

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Largest distance (um) between a round offset's chords and its true arc.
constexpr double kArcToleranceUm = 5.0;
// Added to every inward offset: the arc tolerance and the rounding of points to whole um.
constexpr double kOffsetMarginUm = kArcToleranceUm + 1.5;
// How far the simplified outlines of the neighbouring layers may stray from the true ones (um);
// crevices narrower than twice this count as solid in the neighbours (a printer cures them
// closed anyway).
constexpr double kSimplifyUm = 25.0;
constexpr int kHoleSides = 32;
// How far beyond the surface a hole starts (mm, besides half its diameter).
constexpr double kHoleLeadMm = 0.5;
// How far an automatic depth runs into the cavity (mm).
constexpr double kIntoCavityMm = 1.0;

int threadCount(const HollowRunOptions &options)
{
    if (options.threads > 0)
        return options.threads;
    return std::max(1, int(std::thread::hardware_concurrency()));
}

bool cancelled(const HollowRunOptions &options)
{
    return options.cancel && options.cancel->load();
}

// Runs fn(i) for i in [0, n) on the option's threads; false when cancelled.
template <typename Fn> bool parallelFor(int n, const HollowRunOptions &options, Fn fn)
{
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const auto work = [&]() {
        for (;;) {
            if (stop.load())
                return;
            if (cancelled(options)) {
                stop = true;
                return;
            }
            const int i = next.fetch_add(1);
            if (i >= n)
                return;
            fn(i);
        }
    };
    const int threads = std::min(threadCount(options), std::max(1, n));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    return !cancelled(options);
}

Paths intersect(const Paths &a, const Paths &b)
{
    if (a.empty() || b.empty())
        return Paths();
    if (a == b) // straight walls give the same section layer after layer
        return a;
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    Paths out;
    c.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

Paths subtract(const Paths &a, const Paths &b)
{
    if (a.empty() || b.empty())
        return a;
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    Paths out;
    c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

Paths normalised(const Paths &a)
{
    if (a.empty())
        return a;
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// The section shrunk by radius um (never less: the chords of the round joins are allowed for).
Paths erode(const Paths &a, double radiusUm)
{
    if (a.empty())
        return Paths();
    if (radiusUm <= 0.0)
        return a;
    ClipperLib::ClipperOffset offset(2.0, kArcToleranceUm);
    offset.AddPaths(a, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    Paths out;
    offset.Execute(out, -(radiusUm + kOffsetMarginUm));
    return out;
}

// Squared distance from p to the segment a-b (um^2).
double segmentDistance2(const IntPoint &p, const IntPoint &a, const IntPoint &b)
{
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y);
    const double px = double(p.X - a.X), py = double(p.Y - a.Y);
    const double len2 = dx * dx + dy * dy;
    double f = len2 > 0.0 ? (px * dx + py * dy) / len2 : 0.0;
    f = std::max(0.0, std::min(1.0, f));
    const double qx = px - f * dx, qy = py - f * dy;
    return qx * qx + qy * qy;
}

// A closed path with fewer points, every dropped point within tolerance of the kept outline
// (Douglas-Peucker on the two halves split at the point farthest from the first).
Path simplifiedPath(const Path &path, double toleranceUm, double &strayed2)
{
    const size_t n = path.size();
    if (n < 8)
        return path;
    size_t far = 0;
    double farthest = -1.0;
    for (size_t i = 1; i < n; ++i) {
        const double dx = double(path[i].X - path[0].X), dy = double(path[i].Y - path[0].Y);
        if (dx * dx + dy * dy > farthest) {
            farthest = dx * dx + dy * dy;
            far = i;
        }
    }
    std::vector<char> keep(n, 0);
    keep[0] = keep[far] = 1;
    const double limit = toleranceUm * toleranceUm;
    std::vector<std::pair<size_t, size_t>> stack{{0, far}, {far, n}};
    while (!stack.empty()) {
        const std::pair<size_t, size_t> chain = stack.back();
        stack.pop_back();
        const size_t a = chain.first, b = chain.second;
        if (b <= a + 1)
            continue;
        const IntPoint &pa = path[a], &pb = path[b % n];
        size_t worst = a;
        double worstD = limit;
        for (size_t i = a + 1; i < b; ++i) {
            const double d = segmentDistance2(path[i], pa, pb);
            if (d > worstD) {
                worstD = d;
                worst = i;
            }
        }
        if (worst != a) {
            keep[worst] = 1;
            stack.push_back({a, worst});
            stack.push_back({worst, b});
        } else {
            for (size_t i = a + 1; i < b; ++i)
                strayed2 = std::max(strayed2, segmentDistance2(path[i], pa, pb));
        }
    }
    Path out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(path[i]);
    return out;
}

// The paths simplified; *strayedUm receives how far the farthest dropped point lies from them.
Paths simplified(const Paths &paths, double toleranceUm, double *strayedUm)
{
    Paths out;
    double strayed2 = 0.0;
    for (const Path &p : paths) {
        Path s = simplifiedPath(p, toleranceUm, strayed2);
        if (s.size() >= 3)
            out.push_back(std::move(s));
    }
    *strayedUm = std::sqrt(strayed2);
    return normalised(out);
}

bool insidePaths(const Paths &paths, const IntPoint &p)
{
    int winding = 0;
    for (const Path &path : paths) {
        if (path.size() < 3)
            continue;
        if (ClipperLib::PointInPolygon(p, path) != 0)
            winding += ClipperLib::Orientation(path) ? 1 : -1;
    }
    return winding > 0;
}

struct Box {
    cInt x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box boxOf(const Paths &paths)
{
    Box b;
    bool first = true;
    for (const Path &path : paths)
        for (const IntPoint &p : path) {
            if (first) {
                b = {p.X, p.Y, p.X, p.Y};
                first = false;
            }
            b.x0 = std::min(b.x0, p.X);
            b.y0 = std::min(b.y0, p.Y);
            b.x1 = std::max(b.x1, p.X);
            b.y1 = std::max(b.y1, p.Y);
        }
    return b;
}

bool boxesOverlap(const Box &a, const Box &b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

struct Vec {
    double x, y, z;
};

Vec axisOf(const DrainHole &h)
{
    const double n = std::sqrt(h.ax * h.ax + h.ay * h.ay + h.az * h.az);
    if (!(n > 0.0) || !std::isfinite(n))
        return {0.0, 0.0, 1.0};
    return {h.ax / n, h.ay / n, h.az / n};
}

// Convex hull (monotone chain), counter-clockwise.
Path convexHull(std::vector<IntPoint> pts)
{
    std::sort(pts.begin(), pts.end(), [](const IntPoint &a, const IntPoint &b) {
        return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3)
        return Path();
    const auto cross = [](const IntPoint &o, const IntPoint &a, const IntPoint &b) {
        return double(a.X - o.X) * double(b.Y - o.Y) - double(a.Y - o.Y) * double(b.X - o.X);
    };
    Path hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0)
            --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    return hull.size() >= 3 ? hull : Path();
}

// The two ends of the hole's cylinder and its circumscribed polygon around the axis.
struct HolePrism {
    std::vector<Vec> bottom, top;
    double zMin = 0.0, zMax = 0.0;
};

HolePrism prismOf(const DrainHole &hole, double depthMm)
{
    const Vec a = axisOf(hole);
    // Two directions across the axis.
    Vec u = std::fabs(a.z) < 0.9 ? Vec{a.y, -a.x, 0.0} : Vec{0.0, a.z, -a.y};
    const double un = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = {u.x / un, u.y / un, u.z / un};
    const Vec v{a.y * u.z - a.z * u.y, a.z * u.x - a.x * u.z, a.x * u.y - a.y * u.x};
    const double r = hole.diameterMm / 2.0 / std::cos(M_PI / kHoleSides);
    const double start = -(hole.diameterMm / 2.0 + kHoleLeadMm);
    HolePrism p;
    p.zMin = 1e300;
    p.zMax = -1e300;
    for (int k = 0; k < kHoleSides; ++k) {
        const double th = 2.0 * M_PI * k / kHoleSides;
        const double c = std::cos(th) * r, s = std::sin(th) * r;
        const Vec rim{c * u.x + s * v.x, c * u.y + s * v.y, c * u.z + s * v.z};
        const Vec b{hole.x + a.x * start + rim.x, hole.y + a.y * start + rim.y,
                    hole.z + a.z * start + rim.z};
        const Vec t{hole.x + a.x * depthMm + rim.x, hole.y + a.y * depthMm + rim.y,
                    hole.z + a.z * depthMm + rim.z};
        p.bottom.push_back(b);
        p.top.push_back(t);
        p.zMin = std::min({p.zMin, b.z, t.z});
        p.zMax = std::max({p.zMax, b.z, t.z});
    }
    return p;
}

Path prismSection(const HolePrism &p, double zMm)
{
    if (zMm < p.zMin || zMm > p.zMax)
        return Path();
    std::vector<IntPoint> pts;
    const auto edge = [&](const Vec &a, const Vec &b) {
        const double da = a.z - zMm, db = b.z - zMm;
        if (da == 0.0 && db == 0.0) {
            pts.emplace_back(cInt(std::llround(a.x * 1000.0)), cInt(std::llround(a.y * 1000.0)));
            pts.emplace_back(cInt(std::llround(b.x * 1000.0)), cInt(std::llround(b.y * 1000.0)));
            return;
        }
        if ((da > 0.0 && db > 0.0) || (da < 0.0 && db < 0.0))
            return;
        const double f = da / (da - db);
        const double x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
        pts.emplace_back(cInt(std::llround(x * 1000.0)), cInt(std::llround(y * 1000.0)));
    };
    const size_t n = p.bottom.size();
    for (size_t k = 0; k < n; ++k) {
        edge(p.bottom[k], p.bottom[(k + 1) % n]);
        edge(p.top[k], p.top[(k + 1) % n]);
        edge(p.bottom[k], p.top[k]);
    }
    return convexHull(std::move(pts));
}

int layerAt(double zMm, double z0Mm, double stepMm, int count)
{
    const long long i = std::llround((zMm - z0Mm) / stepMm);
    return i < 0 || i >= count ? -1 : int(i);
}

// How far the hole's axis runs from its point until it is kIntoCavityMm inside a cavity; the
// wall plus that when it never meets one.
double resolvedDepth(const DrainHole &hole, const std::vector<Paths> &cavities, double z0Mm,
                     double stepMm, double wallMm)
{
    if (hole.depthMm > 0.0)
        return hole.depthMm;
    const Vec a = axisOf(hole);
    const double reach = 4.0 * wallMm + 20.0;
    const double step = std::min(stepMm / 2.0, 0.02);
    for (double s = 0.0; s <= reach; s += step) {
        const double x = hole.x + a.x * s, y = hole.y + a.y * s, z = hole.z + a.z * s;
        const int layer = layerAt(z, z0Mm, stepMm, int(cavities.size()));
        if (layer < 0 || cavities[size_t(layer)].empty())
            continue;
        if (insidePaths(cavities[size_t(layer)],
                        IntPoint(cInt(std::llround(x * 1000.0)), cInt(std::llround(y * 1000.0)))))
            return s + kIntoCavityMm;
    }
    return wallMm + kIntoCavityMm;
}

// Union-find over the regions of all layers.
struct Regions {
    std::vector<int> parent;
    int find(int i)
    {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }
};

// True when two regions share some area. Regions of neighbouring layers mostly hold a point of
// one another, which settles it without clipping.
bool overlap(const Paths &a, const Paths &b)
{
    // A point of a's outline strictly inside b has some of a around it within b.
    const auto strictlyInside = [&b](const IntPoint &p) {
        int winding = 0;
        for (const Path &path : b) {
            const int at = path.size() < 3 ? 0 : ClipperLib::PointInPolygon(p, path);
            if (at < 0)
                return false;
            if (at > 0)
                winding += ClipperLib::Orientation(path) ? 1 : -1;
        }
        return winding > 0;
    };
    const Path &outline = a.front();
    const size_t stride = std::max<size_t>(1, outline.size() / 16);
    for (size_t i = 0; i < outline.size(); i += stride)
        if (strictlyInside(outline[i]))
            return true;
    return std::fabs(pathsAreaMm2(intersect(a, b))) > 0.0;
}

struct LayerRegion {
    Paths paths;
    Box box;
    int id = 0;
};

} // namespace

int HollowResult::trappedCount() const
{
    return int(std::count_if(cavityList.begin(), cavityList.end(),
                             [](const Cavity &c) { return !c.drained; }));
}

std::vector<Paths> splitIntoParts(const Paths &paths)
{
    std::vector<Paths> parts;
    if (paths.empty())
        return parts;
    ClipperLib::Clipper c;
    c.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<const ClipperLib::PolyNode *> outers(tree.Childs.begin(), tree.Childs.end());
    for (size_t i = 0; i < outers.size(); ++i) {
        const ClipperLib::PolyNode *outer = outers[i];
        Paths part{outer->Contour};
        for (const ClipperLib::PolyNode *hole : outer->Childs) {
            part.push_back(hole->Contour);
            outers.insert(outers.end(), hole->Childs.begin(), hole->Childs.end());
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

double pathsAreaMm2(const Paths &paths)
{
    double area = 0.0;
    for (const Path &p : paths)
        area += ClipperLib::Area(p);
    return area / 1.0e6;
}

std::vector<Paths> erodeLayers(const std::vector<Paths> &sections, double stepMm, double wallMm,
                               bool openFloor, const HollowRunOptions &options)
{
    const int n = int(sections.size());
    const double t = wallMm;
    const int reach = int(std::floor(t / stepMm + 1e-9));
    int first = 0;
    while (first < n && sections[size_t(first)].empty())
        ++first;
    if (first == n)
        return std::vector<Paths>(size_t(n));

    // Below the lowest layer: nothing, or with an open floor more of the lowest layer. The pad
    // keeps the window arithmetic free of special cases.
    const int pad = reach;
    const int total = n + 2 * pad;
    std::vector<Paths> level(static_cast<size_t>(total));
    std::vector<Paths> cavity(static_cast<size_t>(total));
    std::vector<double> strayed(static_cast<size_t>(n), 0.0);
    // Every layer is simplified and offset by how far the simplification strayed more.
    if (!parallelFor(n, options, [&](int i) {
            level[size_t(i + pad)] =
                simplified(sections[size_t(i)], kSimplifyUm, &strayed[size_t(i)]);
        }))
        return {};
    const double margin = *std::max_element(strayed.begin(), strayed.end());
    if (!parallelFor(n, options, [&](int i) {
            cavity[size_t(i + pad)] = erode(level[size_t(i + pad)], t * 1000.0 + margin);
        }))
        return {};
    if (openFloor)
        for (int i = 0; i < first + pad; ++i)
            level[size_t(i)] = level[size_t(first + pad)];

    const double tolerance = options.bandToleranceMm > 0.0 ? options.bandToleranceMm : 0.1 * t;
    const auto radius = [&](int i) {
        const double dz = i * stepMm;
        return std::sqrt(std::max(0.0, t * t - dz * dz));
    };
    // Band ends: the layers up to each end share the offset of the nearest layer of their band.
    std::vector<int> ends;
    for (int h = 0; h < reach;) {
        const double r = radius(h + 1);
        int e = h + 1;
        while (e < reach && r - radius(e + 1) <= tolerance)
            ++e;
        ends.push_back(e);
        h = e;
    }

    int passes = 1;
    for (int m = 0, k = 0; k < int(ends.size());) {
        const int next = std::min(3 * m + 1, ends[size_t(k)]);
        ++passes;
        if (next == ends[size_t(k)]) {
            ++passes;
            ++k;
        }
        m = next;
    }
    int done = 0;
    const auto report = [&]() {
        ++done;
        if (options.progress)
            options.progress(done, passes);
    };

    report();

    std::vector<Paths> wider(static_cast<size_t>(total));
    std::vector<Paths> bands(static_cast<size_t>(total));
    int m = 0;
    int previousEnd = 0;
    for (int end : ends) {
        while (m < end) {
            const int next = std::min(3 * m + 1, end);
            const int d = next - m;
            if (!parallelFor(total, options, [&](int i) {
                    const Paths none;
                    const Paths &below = i - d >= 0 ? level[size_t(i - d)] : none;
                    const Paths &above = i + d < total ? level[size_t(i + d)] : none;
                    wider[size_t(i)] = intersect(intersect(level[size_t(i)], below), above);
                }))
                return {};
            level.swap(wider);
            m = next;
            report();
        }
        const double r = radius(previousEnd + 1) * 1000.0 + margin;
        const bool first = previousEnd == 0;
        if (!parallelFor(total, options, [&](int i) {
                if (cavity[size_t(i)].empty())
                    return;
                Paths &a = bands[size_t(i)];
                if (first)
                    a = erode(level[size_t(i)], r);
                else if (!a.empty())
                    a = intersect(a, erode(level[size_t(i)], r));
            }))
            return {};
        previousEnd = end;
        report();
    }
    if (!ends.empty() && !parallelFor(total, options, [&](int i) {
            Paths &c = cavity[size_t(i)];
            c = intersect(c, bands[size_t(i)]);
        }))
        return {};
    return std::vector<Paths>(std::make_move_iterator(cavity.begin() + pad),
                              std::make_move_iterator(cavity.begin() + pad + n));
}

Path drainHoleSection(const DrainHole &hole, double depthMm, double zMm)
{
    return prismSection(prismOf(hole, depthMm), zMm);
}

HollowResult hollowLayers(const std::vector<Paths> &sections, double z0Mm, double stepMm,
                          const HollowParams &params, const HollowRunOptions &options)
{
    HollowResult result;
    const int n = int(sections.size());
    for (const Paths &s : sections)
        result.solidVolumeMm3 += pathsAreaMm2(s) * stepMm;
    if (!params.enabled) {
        result.shells = sections;
        result.cavities.assign(size_t(n), Paths());
        result.hollowVolumeMm3 = result.solidVolumeMm3;
        return result;
    }

    result.cavities = erodeLayers(sections, stepMm, params.wallMm, params.openFloor, options);
    if (int(result.cavities.size()) != n) {
        result.cancelled = true;
        return result;
    }

    int firstSolid = 0;
    while (firstSolid < n && sections[size_t(firstSolid)].empty())
        ++firstSolid;

    // Cavity regions and their 3D connections.
    std::vector<std::vector<LayerRegion>> regions(static_cast<size_t>(n));
    std::vector<int> layerOfRegion;
    for (int i = 0; i < n; ++i) {
        for (Paths &part : splitIntoParts(result.cavities[size_t(i)])) {
            LayerRegion r;
            r.box = boxOf(part);
            r.paths = std::move(part);
            r.id = int(layerOfRegion.size());
            layerOfRegion.push_back(i);
            regions[size_t(i)].push_back(std::move(r));
        }
    }
    Regions sets;
    sets.parent.resize(layerOfRegion.size());
    std::iota(sets.parent.begin(), sets.parent.end(), 0);
    for (int i = 0; i + 1 < n; ++i)
        for (const LayerRegion &a : regions[size_t(i)])
            for (const LayerRegion &b : regions[size_t(i + 1)])
                if (boxesOverlap(a.box, b.box) && sets.find(a.id) != sets.find(b.id) &&
                    overlap(a.paths, b.paths))
                    sets.join(a.id, b.id);

    // One cavity per set, numbered by its lowest region.
    std::vector<int> cavityOfRoot(layerOfRegion.size(), -1);
    std::vector<int> cavityOfRegion(layerOfRegion.size(), -1);
    for (int i = 0; i < n; ++i) {
        for (const LayerRegion &r : regions[size_t(i)]) {
            const int root = sets.find(r.id);
            if (cavityOfRoot[size_t(root)] < 0) {
                cavityOfRoot[size_t(root)] = int(result.cavityList.size());
                Cavity c;
                c.firstLayer = c.lastLayer = i;
                c.lowX = double(r.box.x0 + r.box.x1) / 2000.0;
                c.lowY = double(r.box.y0 + r.box.y1) / 2000.0;
                c.lowZ = z0Mm + i * stepMm;
                // An open floor drains what reaches the lowest layer of the model.
                c.drained = params.openFloor && i == firstSolid;
                result.cavityList.push_back(c);
            }
            const int id = cavityOfRoot[size_t(root)];
            cavityOfRegion[size_t(r.id)] = id;
            Cavity &c = result.cavityList[size_t(id)];
            c.lastLayer = i;
            c.volumeMm3 += pathsAreaMm2(r.paths) * stepMm;
        }
    }

    // Marks the cavities a hole reaches.
    const auto markReached = [&](const DrainHole &hole, double depth) {
        const HolePrism prism = prismOf(hole, depth);
        for (int i = 0; i < n; ++i) {
            const double z = z0Mm + i * stepMm;
            if (regions[size_t(i)].empty() || z < prism.zMin || z > prism.zMax)
                continue;
            const Path section = prismSection(prism, z);
            if (section.empty())
                continue;
            const Paths cut{section};
            const Box box = boxOf(cut);
            for (const LayerRegion &r : regions[size_t(i)]) {
                Cavity &c = result.cavityList[size_t(cavityOfRegion[size_t(r.id)])];
                if (!c.drained && boxesOverlap(box, r.box) &&
                    std::fabs(pathsAreaMm2(intersect(cut, r.paths))) > 0.0)
                    c.drained = true;
            }
        }
    };
    for (DrainHole hole : params.holes) {
        hole.depthMm = resolvedDepth(hole, result.cavities, z0Mm, stepMm, params.wallMm);
        markReached(hole, hole.depthMm);
        result.holes.push_back(hole);
    }

    if (params.autoHoles) {
        for (size_t c = 0; c < result.cavityList.size(); ++c) {
            if (result.cavityList[c].drained)
                continue;
            const Cavity cavity = result.cavityList[c];
            // From the lowest layer up, the first region wide enough for two holes side by side;
            // failing that (within the wall thickness) the widest place found.
            const double radiusUm = kDefaultHoleDiameterMm / 2.0 * 1000.0 + 100.0;
            IntPoint best[2];
            double bestGap = -1.0;
            const int top =
                std::min(cavity.lastLayer, cavity.firstLayer + int(params.wallMm / stepMm) + 1);
            for (int i = cavity.firstLayer; i <= top && bestGap < 2.0 * radiusUm + 1000.0; ++i) {
                for (const LayerRegion &r : regions[size_t(i)]) {
                    if (cavityOfRegion[size_t(r.id)] != int(c))
                        continue;
                    Paths room = erode(r.paths, radiusUm);
                    if (room.empty())
                        continue;
                    std::vector<IntPoint> pts;
                    for (const Path &p : room)
                        pts.insert(pts.end(), p.begin(), p.end());
                    // The farthest pair among a sample of the points.
                    const size_t stride = std::max<size_t>(1, pts.size() / 200);
                    for (size_t a = 0; a < pts.size(); a += stride)
                        for (size_t b = a; b < pts.size(); b += stride) {
                            const double dx = double(pts[a].X - pts[b].X);
                            const double dy = double(pts[a].Y - pts[b].Y);
                            const double gap = std::sqrt(dx * dx + dy * dy);
                            if (gap > bestGap) {
                                bestGap = gap;
                                best[0] = pts[a];
                                best[1] = pts[b];
                            }
                        }
                }
            }
            if (bestGap < 0.0) {
                best[0] = best[1] = IntPoint(cInt(std::llround(cavity.lowX * 1000.0)),
                                             cInt(std::llround(cavity.lowY * 1000.0)));
                bestGap = 0.0;
            }
            const int count = bestGap >= kDefaultHoleDiameterMm * 1000.0 ? 2 : 1;
            for (int k = 0; k < count; ++k) {
                DrainHole hole;
                hole.x = double(best[k].X) / 1000.0;
                hole.y = double(best[k].Y) / 1000.0;
                // Down through the floor to where the point leaves the model.
                int below = cavity.firstLayer;
                while (below > 0 && insidePaths(sections[size_t(below - 1)], best[k]))
                    --below;
                hole.z = z0Mm + (below - 0.5) * stepMm;
                hole.depthMm = resolvedDepth(hole, result.cavities, z0Mm, stepMm, params.wallMm);
                markReached(hole, hole.depthMm);
                result.holes.push_back(hole);
            }
        }
    }

    result.shells.assign(size_t(n), Paths());
    std::vector<HolePrism> prisms;
    for (const DrainHole &h : result.holes)
        prisms.push_back(prismOf(h, h.depthMm));
    if (!parallelFor(n, options, [&](int i) {
            Paths cut = result.cavities[size_t(i)];
            const double z = z0Mm + i * stepMm;
            for (const HolePrism &p : prisms) {
                Path s = prismSection(p, z);
                if (!s.empty())
                    cut.push_back(std::move(s));
            }
            result.shells[size_t(i)] = subtract(sections[size_t(i)], cut);
        })) {
        result.cancelled = true;
        return result;
    }
    for (const Paths &s : result.shells)
        result.hollowVolumeMm3 += pathsAreaMm2(s) * stepMm;
    return result;
}

} // namespace Lamellor
