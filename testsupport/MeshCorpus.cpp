#include "testsupport/MeshCorpus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace testsupport
{

namespace
{

struct P {
    double x, y, z;
};

P sub(const P &a, const P &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P crossP(const P &a, const P &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dotP(const P &a, const P &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P toP(const Vec3 &v)
{
    return {double(v[0]), double(v[1]), double(v[2])};
}
Vec3 toV(const P &p)
{
    return {float(p.x), float(p.y), float(p.z)};
}

void quad(std::vector<Triangle> &out, const P &a, const P &b, const P &c, const P &d)
{
    out.push_back({toV(a), toV(b), toV(c)});
    out.push_back({toV(a), toV(c), toV(d)});
}

void addTriangle(std::vector<Triangle> &out, const P &a, const P &b, const P &c)
{
    out.push_back({toV(a), toV(b), toV(c)});
}

double signedVolume(const std::vector<Triangle> &triangles)
{
    double v = 0.0;
    for (const Triangle &t : triangles)
        v += dotP(toP(t[0]), crossP(toP(t[1]), toP(t[2])));
    return v / 6.0;
}

std::vector<Triangle> outward(std::vector<Triangle> triangles)
{
    return signedVolume(triangles) < 0 ? inverted(std::move(triangles)) : triangles;
}

void grid(std::vector<Triangle> &out, const P &o, const P &u, const P &v, int n)
{
    auto at = [&](int i, int j) {
        const double s = double(i) / n, t = double(j) / n;
        return P{o.x + u.x * s + v.x * t, o.y + u.y * s + v.y * t, o.z + u.z * s + v.z * t};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            quad(out, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

} // namespace

std::vector<Triangle> revolve(const Profile &profile, int segments, double cx, double cy)
{
    std::vector<Triangle> out;
    auto at = [&](size_t i, int k) {
        const double a = 2.0 * M_PI * (k % segments) / segments;
        const double r = profile[i].first;
        return P{cx + r * std::cos(a), cy + r * std::sin(a), profile[i].second};
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int k = 0; k < segments; ++k) {
            const bool axis0 = profile[i].first == 0.0;
            const bool axis1 = profile[i + 1].first == 0.0;
            if (axis0 && axis1)
                continue;
            if (axis0)
                addTriangle(out, at(i, k), at(i + 1, k), at(i + 1, k + 1));
            else if (axis1)
                addTriangle(out, at(i, k), at(i + 1, k), at(i, k + 1));
            else
                quad(out, at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1));
        }
    }
    return outward(std::move(out));
}

std::vector<Triangle> filletedPuck(double cx, double cy, double r, double h, double f,
                                   int filletSteps, int segments)
{
    Profile p{{0.0, 0.0}, {r, 0.0}, {r, h - f}};
    for (int s = 1; s < filletSteps; ++s) {
        const double a = 0.5 * M_PI * s / filletSteps;
        p.push_back({r - f + f * std::cos(a), h - f + f * std::sin(a)});
    }
    p.push_back({r - f, h});
    p.push_back({0.0, h});
    return revolve(p, segments, cx, cy);
}

std::vector<Triangle> steppedTower(double cx, double cy, const std::vector<double> &stepZ,
                                   double r0, double dr, int segments)
{
    Profile p{{0.0, 0.0}, {r0, 0.0}};
    double r = r0;
    for (double z : stepZ) {
        p.push_back({r, z});
        r -= dr;
        p.push_back({r, z});
    }
    p.back().first = 0.0;
    return revolve(p, segments, cx, cy);
}

std::vector<Triangle> cup(double cx, double cy, double r, double t, double b, double h,
                          int segments)
{
    return revolve({{0.0, 0.0}, {r, 0.0}, {r, h}, {r - t, h}, {r - t, b}, {0.0, b}}, segments, cx,
                   cy);
}

std::vector<Triangle> plateWithHole(double x0, double y0, double w, double d, double h, double rh,
                                    int segments)
{
    const double cx = x0 + w / 2, cy = y0 + d / 2;
    std::vector<P> outer, inner;
    for (int k = 0; k < segments; ++k) {
        const double a = 2.0 * M_PI * k / segments;
        const double c = std::cos(a), s = std::sin(a);
        const double t = std::min(std::abs(c) > 1e-12 ? (w / 2) / std::abs(c) : 1e30,
                                  std::abs(s) > 1e-12 ? (d / 2) / std::abs(s) : 1e30);
        outer.push_back({cx + t * c, cy + t * s, 0.0});
        inner.push_back({cx + rh * c, cy + rh * s, 0.0});
    }
    auto lift = [](P p, double z) {
        p.z = z;
        return p;
    };
    std::vector<Triangle> out;
    for (int k = 0; k < segments; ++k) {
        const int n = (k + 1) % segments;
        quad(out, lift(outer[k], h), lift(outer[n], h), lift(inner[n], h), lift(inner[k], h));
        quad(out, lift(inner[k], 0), lift(inner[n], 0), lift(outer[n], 0), lift(outer[k], 0));
        quad(out, lift(outer[k], 0), lift(outer[n], 0), lift(outer[n], h), lift(outer[k], h));
        quad(out, lift(inner[k], h), lift(inner[n], h), lift(inner[n], 0), lift(inner[k], 0));
    }
    return outward(std::move(out));
}

std::vector<Triangle> blob(double cx, double cy, double cz, double r, int level, double bump)
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<P> v{{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                     {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<int, 3>> f{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                      {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                      {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                      {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (P &p : v) {
        const double l = std::sqrt(dotP(p, p));
        p = {p.x / l, p.y / l, p.z / l};
    }
    for (int s = 0; s < level; ++s) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            P m{(v[a].x + v[b].x) / 2, (v[a].y + v[b].y) / 2, (v[a].z + v[b].z) / 2};
            const double l = std::sqrt(dotP(m, m));
            v.push_back({m.x / l, m.y / l, m.z / l});
            mid[key] = int(v.size()) - 1;
            return int(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto &t : f) {
            const int a = middle(t[0], t[1]), b = middle(t[1], t[2]), c = middle(t[2], t[0]);
            next.push_back({t[0], a, c});
            next.push_back({t[1], b, a});
            next.push_back({t[2], c, b});
            next.push_back({a, b, c});
        }
        f.swap(next);
    }
    std::vector<Triangle> out;
    auto place = [&](const P &p) {
        const double k = r * (1.0 + bump * std::sin(3.1 * p.x + 0.4) * std::sin(4.3 * p.y) *
                                        std::cos(2.7 * p.z));
        return P{cx + p.x * k, cy + p.y * k, cz + p.z * k};
    };
    for (const auto &t : f)
        addTriangle(out, place(v[t[0]]), place(v[t[1]]), place(v[t[2]]));
    return outward(std::move(out));
}

std::vector<Triangle> gridBox(double x0, double y0, double z0, double x1, double y1, double z1,
                              int n)
{
    const double w = x1 - x0, d = y1 - y0, h = z1 - z0;
    std::vector<Triangle> out;
    grid(out, {x0, y0, z0}, {0, d, 0}, {w, 0, 0}, n);
    grid(out, {x0, y0, z1}, {w, 0, 0}, {0, d, 0}, n);
    grid(out, {x0, y0, z0}, {w, 0, 0}, {0, 0, h}, n);
    grid(out, {x0, y1, z0}, {0, 0, h}, {w, 0, 0}, n);
    grid(out, {x0, y0, z0}, {0, 0, h}, {0, d, 0}, n);
    grid(out, {x1, y0, z0}, {0, d, 0}, {0, 0, h}, n);
    return out;
}

std::vector<Triangle> turned(const std::vector<Triangle> &triangles, double ax, double ay,
                             double az, double lift)
{
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (const Triangle &t : triangles)
        for (const Vec3 &v : t)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], double(v[k]));
                hi[k] = std::max(hi[k], double(v[k]));
            }
    const P c{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const double a = ax * M_PI / 180, b = ay * M_PI / 180, g = az * M_PI / 180;
    auto turn = [&](P p) {
        p = sub(p, c);
        P q{p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
        p = {q.x * std::cos(b) + q.z * std::sin(b), q.y, -q.x * std::sin(b) + q.z * std::cos(b)};
        q = {p.x * std::cos(g) - p.y * std::sin(g), p.x * std::sin(g) + p.y * std::cos(g), p.z};
        return P{q.x + c.x, q.y + c.y, q.z};
    };
    std::vector<std::array<P, 3>> ps;
    double minZ = 1e30;
    for (const Triangle &t : triangles) {
        ps.push_back({turn(toP(t[0])), turn(toP(t[1])), turn(toP(t[2]))});
        for (const P &p : ps.back())
            minZ = std::min(minZ, p.z);
    }
    std::vector<Triangle> out;
    for (auto &t : ps) {
        for (P &p : t)
            p.z += lift - minZ;
        addTriangle(out, t[0], t[1], t[2]);
    }
    return out;
}

std::vector<Triangle> moved(const std::vector<Triangle> &triangles, double dx, double dy, double dz)
{
    std::vector<Triangle> out;
    for (const Triangle &t : triangles) {
        Triangle m = t;
        for (Vec3 &v : m) {
            v[0] = float(v[0] + dx);
            v[1] = float(v[1] + dy);
            v[2] = float(v[2] + dz);
        }
        out.push_back(m);
    }
    return out;
}

std::vector<Triangle> joined(std::vector<Triangle> a, const std::vector<Triangle> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Triangle> clusterDecimated(const std::vector<Triangle> &triangles, double cell)
{
    using Key = std::tuple<long, long, long>;
    auto keyOf = [cell](const Vec3 &v) {
        return Key{long(std::floor(v[0] / cell)), long(std::floor(v[1] / cell)),
                   long(std::floor(v[2] / cell))};
    };
    std::map<Key, std::map<std::array<float, 3>, bool>> corners;
    for (const Triangle &t : triangles)
        for (const Vec3 &v : t)
            corners[keyOf(v)][{v[0], v[1], v[2]}] = true;
    std::map<Key, Vec3> mean;
    for (const auto &entry : corners) {
        double s[3] = {0, 0, 0};
        for (const auto &c : entry.second)
            for (int k = 0; k < 3; ++k)
                s[k] += c.first[k];
        const double n = double(entry.second.size());
        mean[entry.first] = {float(s[0] / n), float(s[1] / n), float(s[2] / n)};
    }
    std::vector<Triangle> out;
    for (const Triangle &t : triangles) {
        const Key a = keyOf(t[0]), b = keyOf(t[1]), c = keyOf(t[2]);
        if (a == b || b == c || a == c)
            continue;
        out.push_back({mean[a], mean[b], mean[c]});
    }
    return out;
}

std::vector<Triangle> flippedEvery(std::vector<Triangle> triangles, int k, int first)
{
    for (size_t i = size_t(first); i < triangles.size(); i += size_t(k))
        std::swap(triangles[i][1], triangles[i][2]);
    return triangles;
}

std::vector<Triangle> withHole(const std::vector<Triangle> &triangles, double x, double y, double z,
                               double radius)
{
    std::vector<Triangle> out;
    for (const Triangle &t : triangles) {
        const double cx = (t[0][0] + t[1][0] + t[2][0]) / 3.0 - x;
        const double cy = (t[0][1] + t[1][1] + t[2][1]) / 3.0 - y;
        const double cz = (t[0][2] + t[1][2] + t[2][2]) / 3.0 - z;
        if (cx * cx + cy * cy + cz * cz > radius * radius)
            out.push_back(t);
    }
    return out;
}

std::vector<Triangle> inverted(std::vector<Triangle> triangles)
{
    for (Triangle &t : triangles)
        std::swap(t[1], t[2]);
    return triangles;
}

double sectionArea(const std::vector<Triangle> &triangles, double z, bool onMicronGrid)
{
    auto corner = [onMicronGrid](const Vec3 &v) {
        if (!onMicronGrid)
            return toP(v);
        auto grid = [](float mm) { return std::trunc(double(mm) * 1000.0) / 1000.0; };
        return P{grid(v[0]), grid(v[1]), grid(v[2])};
    };
    double twice = 0.0;
    for (const Triangle &t : triangles) {
        const P p[3] = {corner(t[0]), corner(t[1]), corner(t[2])};
        // The points where the edges with one corner below and one at or above cross z.
        P cut[2];
        int cuts = 0;
        for (int e = 0; e < 3 && cuts < 2; ++e) {
            const P &a = p[e], &b = p[(e + 1) % 3];
            if ((a.z < z) == (b.z < z))
                continue;
            const double s = (z - a.z) / (b.z - a.z);
            cut[cuts++] = {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, z};
        }
        if (cuts != 2)
            continue;
        // Outward normal of the face: the solid lies to the left of the segment seen from above
        // when the segment runs along (-ny, nx).
        const P n = crossP(sub(p[1], p[0]), sub(p[2], p[0]));
        const double along = (cut[1].x - cut[0].x) * -n.y + (cut[1].y - cut[0].y) * n.x;
        const P &s = along >= 0 ? cut[0] : cut[1];
        const P &e = along >= 0 ? cut[1] : cut[0];
        twice += s.x * e.y - s.y * e.x;
    }
    return twice / 2.0;
}

std::vector<NamedMesh> closedCorpus()
{
    std::vector<NamedMesh> c;
    // Platform middle.
    const double mx = 48.0, my = 27.0;
    c.push_back({"filletedPuck", filletedPuck(mx, my, 15.0, 8.0, 2.0, 90, 128)});
    c.push_back({"filletedPuckTurned",
                 turned(filletedPuck(mx, my, 15.0, 8.0, 2.0, 40, 96), 33.0, -21.0, 7.0, 0.0)});
    // Horizontal faces on layer planes (layers lie at 0.025 + k * 0.05 mm), a few micrometres
    // above and below them, and halfway between.
    c.push_back({"stepsOnLayerPlanes",
                 steppedTower(mx, my, {1.025, 2.025, 2.027, 3.023, 4.0, 4.026, 5.024, 6.075}, 14.0,
                              1.2, 96)});
    c.push_back({"thinWalledCup", cup(mx, my, 12.0, 0.3, 1.0, 10.0, 160)});
    c.push_back({"thinWalledCupTilted",
                 turned(cup(mx, my, 12.0, 0.4, 1.0, 10.0, 120), 50.0, 0.0, 0.0, 0.0)});
    c.push_back({"plateWithHole", plateWithHole(20.0, 10.0, 50.0, 30.0, 5.0, 8.0, 180)});
    c.push_back({"plateWithHoleTurned", turned(plateWithHole(20.0, 10.0, 50.0, 30.0, 5.0, 8.0, 180),
                                               60.0, 30.0, 10.0, 0.0)});
    c.push_back(
        {"gridBoxTurned", turned(gridBox(30, 15, 0, 60, 40, 20, 12), 45.0, 35.26, 0.0, 0.0)});
    c.push_back({"scanBlob", blob(mx, my, 12.0, 12.0, 5, 0.15)});
    std::vector<Triangle> pins;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            pins = joined(pins, filletedPuck(10.0 + 18.0 * i, 8.0 + 18.0 * j, 3.0 + 0.5 * j,
                                             6.0 + i, 0.6, 12, 48));
    c.push_back({"manyBodies", pins});
    // Two boxes sharing a face: the shared face is listed once by each.
    c.push_back({"boxesSharingAFace",
                 joined(gridBox(20, 10, 0, 40, 40, 10, 4), gridBox(40, 10, 0, 60, 40, 10, 4))});
    return c;
}

} // namespace testsupport
