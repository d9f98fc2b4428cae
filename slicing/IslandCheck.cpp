#include "slicing/IslandCheck.h"

#include <algorithm>
#include <cmath>

namespace Lamellor
{

namespace
{

constexpr double kUm2PerMm2 = 1.0e6;

} // namespace

// One part of a layer with the figures the check needs, in micrometres.
struct IslandRegion {
    SlicePart paths;
    ClipperLib::cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
    double area = 0.0; // um^2, outline less holes
    double cx = 0.0;   // um
    double cy = 0.0;

    double boxArea() const { return double(maxX - minX) * double(maxY - minY); }
};

namespace
{

using Region = IslandRegion;

void describe(const SlicePart &part, Region &r)
{
    r.paths = part;
    const ClipperLib::Path &outline = part.front();
    r.minX = r.maxX = outline.front().X;
    r.minY = r.maxY = outline.front().Y;
    for (const ClipperLib::IntPoint &p : outline) {
        r.minX = std::min(r.minX, p.X);
        r.maxX = std::max(r.maxX, p.X);
        r.minY = std::min(r.minY, p.Y);
        r.maxY = std::max(r.maxY, p.Y);
    }
    // Sums relative to the box corner keep the products small enough for doubles to stay exact.
    double twiceArea = 0.0, sx = 0.0, sy = 0.0;
    for (const ClipperLib::Path &path : part) {
        const size_t n = path.size();
        for (size_t i = 0; i < n; ++i) {
            const double x0 = double(path[i].X - r.minX), y0 = double(path[i].Y - r.minY);
            const ClipperLib::IntPoint &q = path[(i + 1) % n];
            const double x1 = double(q.X - r.minX), y1 = double(q.Y - r.minY);
            const double cross = x0 * y1 - x1 * y0;
            twiceArea += cross;
            sx += (x0 + x1) * cross;
            sy += (y0 + y1) * cross;
        }
    }
    // The outline winds either way depending on the source; holes wind against it.
    r.area = std::fabs(twiceArea) / 2.0;
    if (twiceArea != 0.0) {
        r.cx = double(r.minX) + sx / (3.0 * twiceArea);
        r.cy = double(r.minY) + sy / (3.0 * twiceArea);
    } else {
        r.cx = (double(r.minX) + double(r.maxX)) / 2.0;
        r.cy = (double(r.minY) + double(r.maxY)) / 2.0;
    }
}

// Area (um^2) where the boxes of a and b overlap; 0 when they only touch or are apart.
double boxOverlap(const Region &a, const Region &b)
{
    const ClipperLib::cInt w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
    const ClipperLib::cInt h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
    return w > 0 && h > 0 ? double(w) * double(h) : 0.0;
}

struct Box {
    ClipperLib::cInt x0, y0, x1, y1;
};

// The part of a closed path within the box (Sutherland-Hodgman, one side at a time). The result
// may run along the box's sides twice, which leaves its area, the area of the path within the
// box, as it is; points where an edge crosses a side are rounded to whole micrometres.
void clipToBox(const ClipperLib::Path &in, const Box &box, ClipperLib::Path &out,
               ClipperLib::Path &scratch)
{
    out = in;
    for (int side = 0; side < 4 && !out.empty(); ++side) {
        const auto inside = [&](const ClipperLib::IntPoint &p) {
            switch (side) {
            case 0:
                return p.X >= box.x0;
            case 1:
                return p.X <= box.x1;
            case 2:
                return p.Y >= box.y0;
            default:
                return p.Y <= box.y1;
            }
        };
        const auto crossing = [&](const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &q) {
            const bool vertical = side < 2;
            const double at = double(side == 0   ? box.x0
                                     : side == 1 ? box.x1
                                     : side == 2 ? box.y0
                                                 : box.y1);
            const double p0 = double(vertical ? p.X : p.Y), q0 = double(vertical ? q.X : q.Y);
            const double p1 = double(vertical ? p.Y : p.X), q1 = double(vertical ? q.Y : q.X);
            const auto other =
                ClipperLib::cInt(std::llround(p1 + (q1 - p1) * (at - p0) / (q0 - p0)));
            const auto fixed = ClipperLib::cInt(at);
            return vertical ? ClipperLib::IntPoint(fixed, other)
                            : ClipperLib::IntPoint(other, fixed);
        };
        scratch.clear();
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint &p = out[(i + n - 1) % n];
            const ClipperLib::IntPoint &q = out[i];
            const bool pIn = inside(p), qIn = inside(q);
            if (pIn != qIn)
                scratch.push_back(crossing(p, q));
            if (qIn)
                scratch.push_back(q);
        }
        out.swap(scratch);
    }
}

void addWithin(const SlicePart &paths, const Box &box, ClipperLib::PolyType type,
               ClipperLib::Clipper &clipper, ClipperLib::Path &clipped, ClipperLib::Path &scratch)
{
    for (const ClipperLib::Path &path : paths) {
        clipToBox(path, box, clipped, scratch);
        if (clipped.size() >= 3)
            clipper.AddPath(clipped, type, true);
    }
}

double areaOf(ClipperLib::Clipper &clipper)
{
    ClipperLib::Paths common;
    clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);
    double area = 0.0;
    for (const ClipperLib::Path &path : common)
        area += ClipperLib::Area(path);
    return std::fabs(area);
}

// Half the side of the windows looked through before clipping whole regions (um).
constexpr ClipperLib::cInt kWindowHalf = 250;
// What a window's figure must exceed the tolerance by to count, for the rounding of the
// crossings (um^2).
constexpr double kWindowMargin = 10000.0;
constexpr int kWindows = 4;

// True when a and the regions plainly overlap by more than tolerance within a small window
// around one of a few corners of a's outline. Consecutive layers of a wall or a shell keep
// their outlines close, so a window on the outline usually holds plenty of both; clipping the
// window costs a pass over the points instead of a full clip.
bool overlapsInAWindow(const Region &a, const std::vector<const Region *> &regions,
                       double tolerance)
{
    const ClipperLib::Path &outline = a.paths.front();
    ClipperLib::Path clipped, scratch;
    for (int k = 0; k < kWindows; ++k) {
        const ClipperLib::IntPoint &c = outline[outline.size() * size_t(k) / kWindows];
        const Box box{c.X - kWindowHalf, c.Y - kWindowHalf, c.X + kWindowHalf, c.Y + kWindowHalf};
        ClipperLib::Clipper clipper;
        addWithin(a.paths, box, ClipperLib::ptSubject, clipper, clipped, scratch);
        for (const Region *r : regions)
            if (r->minX < box.x1 && box.x0 < r->maxX && r->minY < box.y1 && box.y0 < r->maxY)
                addWithin(r->paths, box, ClipperLib::ptClip, clipper, clipped, scratch);
        if (areaOf(clipper) > tolerance + kWindowMargin)
            return true;
    }
    return false;
}

// Area (um^2) of a within the union of the regions.
double overlapArea(const Region &a, const std::vector<const Region *> &regions)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a.paths, ClipperLib::ptSubject, true);
    for (const Region *r : regions)
        clipper.AddPaths(r->paths, ClipperLib::ptClip, true);
    ClipperLib::Paths common;
    clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);
    double area = 0.0;
    for (const ClipperLib::Path &path : common)
        area += ClipperLib::Area(path);
    return std::fabs(area);
}

} // namespace

IslandFinder::IslandFinder(const IslandParams &params) : m_params(params) {}

IslandFinder::~IslandFinder() = default;

void IslandFinder::addLayer(double zMm, const std::vector<SlicePart> &parts)
{
    m_current.clear();
    m_current.reserve(parts.size());
    for (const SlicePart &part : parts) {
        if (part.empty() || part.front().size() < 3)
            continue;
        m_current.emplace_back();
        describe(part, m_current.back());
    }

    const double minArea = m_params.minAreaMm2 * kUm2PerMm2;
    const double tolerance = m_params.overlapToleranceMm2 * kUm2PerMm2;
    const int layer = m_layers++;
    if (layer > 0) {
        // The layer below is sorted by the left of its boxes: a region can only overlap those
        // whose left lies within the widest box of that layer to the left of its own.
        ClipperLib::cInt widest = 0;
        for (const Region &b : m_below)
            widest = std::max(widest, b.maxX - b.minX);
        std::vector<const Region *> candidates;
        for (const Region &a : m_current) {
            if (a.area < minArea)
                continue; // never reported; it still holds the layer above
            const auto first =
                std::lower_bound(m_below.begin(), m_below.end(), a.minX - widest,
                                 [](const Region &b, ClipperLib::cInt x) { return b.minX < x; });
            bool held = false;
            candidates.clear();
            for (auto b = first; b != m_below.end() && b->minX < a.maxX; ++b) {
                const double boxes = boxOverlap(a, *b);
                if (boxes <= 0.0)
                    continue;
                // a and b lie within the union of their boxes, so they share at least what
                // their areas exceed that union by: most regions are settled without clipping.
                const double shared = a.area + b->area - (a.boxArea() + b->boxArea() - boxes);
                if (shared > tolerance) {
                    held = true;
                    break;
                }
                candidates.push_back(&*b);
            }
            if (held || (!candidates.empty() && (overlapsInAWindow(a, candidates, tolerance) ||
                                                 overlapArea(a, candidates) > tolerance)))
                continue;
            Island island;
            island.layer = layer;
            island.z = zMm;
            island.x = a.cx / 1000.0;
            island.y = a.cy / 1000.0;
            island.areaMm2 = a.area / kUm2PerMm2;
            island.minX = double(a.minX) / 1000.0;
            island.minY = double(a.minY) / 1000.0;
            island.maxX = double(a.maxX) / 1000.0;
            island.maxY = double(a.maxY) / 1000.0;
            m_islands.push_back(island);
        }
    }
    std::stable_sort(m_current.begin(), m_current.end(),
                     [](const Region &a, const Region &b) { return a.minX < b.minX; });
    m_below.swap(m_current);
}

std::vector<Island> findIslands(const std::vector<std::vector<SlicePart>> &layers,
                                const std::vector<double> &zMm, const IslandParams &params)
{
    IslandFinder finder(params);
    for (size_t i = 0; i < layers.size(); ++i)
        finder.addLayer(i < zMm.size() ? zMm[i] : double(i), layers[i]);
    return finder.islands();
}

} // namespace Lamellor
