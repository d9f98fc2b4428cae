#include "geometry/MeshRepair.h"

#include "geometry/Mesh3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

using Tri = std::array<uint32_t, 3>;

struct D3 {
    double x, y, z;
};

D3 toD(const Point3f &p)
{
    return {double(p.x), double(p.y), double(p.z)};
}
D3 sub(const D3 &a, const D3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 cross(const D3 &a, const D3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const D3 &a, const D3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// One id per distinct position (bit-exact; -0 and +0 alike), found through an open-addressing
// table, which is faster than sorting the corners of a large soup.
std::vector<uint32_t> weldExact(const std::vector<Point3f> &vertices, std::vector<uint32_t> &first)
{
    auto bits = [](float f) {
        if (f == 0.0f)
            f = 0.0f;
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    size_t size = 16;
    while (size < vertices.size() * 2)
        size <<= 1;
    const size_t mask = size - 1;
    std::vector<uint32_t> table(size, UINT32_MAX);
    std::vector<uint32_t> id(vertices.size());
    first.clear();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Point3f &p = vertices[i];
        uint64_t h = uint64_t(bits(p.x)) * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t(bits(p.y)) + 0x7F4A7C15ull + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Full;
        h ^= (uint64_t(bits(p.z)) + 0x165667B1ull + (h << 6) + (h >> 2)) * 0x9E3779B97F4A7C15ull;
        size_t slot = size_t(h >> 20) & mask;
        while (true) {
            const uint32_t t = table[slot];
            if (t == UINT32_MAX) {
                table[slot] = uint32_t(first.size());
                id[i] = uint32_t(first.size());
                first.push_back(uint32_t(i));
                break;
            }
            const Point3f &q = vertices[first[t]];
            if (bits(q.x) == bits(p.x) && bits(q.y) == bits(p.y) && bits(q.z) == bits(p.z)) {
                id[i] = t;
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
    return id;
}

// The face rotated so that its lowest corner comes first (winding kept).
Tri rotatedLowestFirst(const Tri &t)
{
    if (t[0] <= t[1] && t[0] <= t[2])
        return t;
    if (t[1] <= t[0] && t[1] <= t[2])
        return {t[1], t[2], t[0]};
    return {t[2], t[0], t[1]};
}

struct EdgeUse {
    uint32_t face; // face index
    uint8_t edge;  // 0: corners 0-1, 1: 1-2, 2: 2-0
};

uint64_t edgeKeyOf(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

// Calls visit(worker, group, count) once for every edge of the faces, with the uses of that edge
// in face order (at most kMaxGroup are listed; count tells them all). Faces are found through
// per-corner face lists, which is faster than sorting every edge of a large mesh. Ranges of faces
// go to `workers` threads (worker 0 is the calling one); each edge is visited by one of them.
constexpr size_t kMaxGroup = 8;

template <typename Visit>
void forEachEdge(const std::vector<Tri> &faces, size_t cornerCount, int workers, Visit visit)
{
    std::vector<uint32_t> start(cornerCount + 1, 0);
    for (const Tri &t : faces)
        for (uint32_t v : t)
            ++start[v + 1];
    for (size_t v = 0; v < cornerCount; ++v)
        start[v + 1] += start[v];
    std::vector<uint32_t> list(faces.size() * 3);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (uint32_t f = 0; f < faces.size(); ++f)
            for (uint32_t v : faces[f])
                list[fill[v]++] = f;
    }
    auto work = [&](int worker, uint32_t begin, uint32_t end) {
        EdgeUse group[kMaxGroup];
        for (uint32_t f = begin; f < end; ++f) {
            for (uint8_t e = 0; e < 3; ++e) {
                const uint32_t a = faces[f][e], b = faces[f][(e + 1) % 3];
                const uint64_t key = edgeKeyOf(a, b);
                size_t count = 0;
                bool first = true;
                for (uint32_t i = start[a]; i < start[a + 1]; ++i) {
                    const uint32_t g = list[i];
                    const Tri &t = faces[g];
                    int along = -1;
                    for (int k = 0; k < 3; ++k)
                        if (edgeKeyOf(t[k], t[(k + 1) % 3]) == key)
                            along = k;
                    if (along < 0)
                        continue;
                    if (g < f) {
                        first = false;
                        break;
                    }
                    if (count < kMaxGroup)
                        group[count] = {g, uint8_t(along)};
                    ++count;
                }
                if (first)
                    visit(worker, group, count);
            }
        }
    };
    const uint32_t n = uint32_t(faces.size());
    if (workers <= 1 || n < 50000) {
        work(0, 0, n);
        return;
    }
    std::vector<std::thread> pool;
    const uint32_t chunk = (n + uint32_t(workers) - 1) / uint32_t(workers);
    for (int w = 1; w < workers; ++w) {
        const uint32_t begin = std::min(n, chunk * uint32_t(w));
        pool.emplace_back(work, w, begin, std::min(n, begin + chunk));
    }
    work(0, 0, std::min(n, chunk));
    for (std::thread &t : pool)
        t.join();
}

// Whether a ray from p along a fixed, generic direction crosses the triangle.
bool rayCrosses(const D3 &p, const D3 &a, const D3 &b, const D3 &c)
{
    const D3 dir{0.8253, 0.4402, 0.3536};
    const D3 e1 = sub(b, a), e2 = sub(c, a);
    const D3 h = cross(dir, e2);
    const double det = dot(e1, h);
    if (std::abs(det) < 1e-18)
        return false;
    const double inv = 1.0 / det;
    const D3 s = sub(p, a);
    const double u = dot(s, h) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const D3 q = cross(s, e1);
    const double v = dot(dir, q) * inv;
    if (v < 0.0 || u + v > 1.0)
        return false;
    return dot(e2, q) * inv > 0.0;
}

} // namespace

MeshRepairReport repairMesh(Mesh3D &mesh, const MeshRepairParams &params)
{
    MeshRepairReport report;
    const std::vector<Point3f> &vertices = mesh.vertices();
    if (mesh.faces().empty() || !mesh.hasValidFaces())
        return report;

    // Corners by position; positions of the ids in `positions`.
    std::vector<uint32_t> firstOf;
    const std::vector<uint32_t> idOf = weldExact(vertices, firstOf);
    std::vector<D3> positions(firstOf.size());
    for (size_t i = 0; i < firstOf.size(); ++i)
        positions[i] = toD(vertices[firstOf[i]]);

    // Degenerate faces and repeats.
    std::vector<Tri> faces;
    faces.reserve(mesh.faces().size());
    for (const Face &f : mesh.faces()) {
        const Tri t{idOf[f.v[0]], idOf[f.v[1]], idOf[f.v[2]]};
        const D3 n =
            cross(sub(positions[t[1]], positions[t[0]]), sub(positions[t[2]], positions[t[0]]));
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || (n.x == 0 && n.y == 0 && n.z == 0)) {
            ++report.degenerate;
            continue;
        }
        faces.push_back(t);
    }
    {
        // Repeats through an open-addressing table of the faces turned lowest corner first.
        size_t size = 16;
        while (size < faces.size() * 2)
            size <<= 1;
        const size_t mask = size - 1;
        std::vector<uint32_t> table(size, UINT32_MAX);
        std::vector<bool> drop(faces.size(), false);
        for (uint32_t i = 0; i < faces.size(); ++i) {
            const Tri k = rotatedLowestFirst(faces[i]);
            uint64_t h = (uint64_t(k[0]) * 0x9E3779B97F4A7C15ull) ^
                         (uint64_t(k[1]) * 0xC2B2AE3D27D4EB4Full) ^
                         (uint64_t(k[2]) * 0x165667B19E3779F9ull);
            size_t slot = size_t(h >> 24) & mask;
            while (table[slot] != UINT32_MAX) {
                if (rotatedLowestFirst(faces[table[slot]]) == k) {
                    drop[i] = true;
                    ++report.duplicates;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            if (!drop[i])
                table[slot] = i;
        }
        if (report.duplicates) {
            std::vector<Tri> kept;
            kept.reserve(faces.size() - size_t(report.duplicates));
            for (uint32_t i = 0; i < faces.size(); ++i)
                if (!drop[i])
                    kept.push_back(faces[i]);
            faces.swap(kept);
        }
    }

    // Shells: faces joined across edges that exactly two faces share. Across such an edge two
    // faces agree when they run along it in opposite directions.
    const uint32_t faceCount = uint32_t(faces.size());
    std::vector<std::array<uint32_t, 3>> across(faceCount, {UINT32_MAX, UINT32_MAX, UINT32_MAX});
    std::vector<std::array<bool, 3>> agree(faceCount, {true, true, true});
    auto link = [&](const EdgeUse &a, const EdgeUse &b) {
        const bool opposite = faces[a.face][a.edge] == faces[b.face][(b.edge + 1) % 3];
        across[a.face][a.edge] = b.face;
        across[b.face][b.edge] = a.face;
        agree[a.face][a.edge] = agree[b.face][b.edge] = opposite;
    };
    auto sortedCorners = [&](uint32_t f) {
        Tri t = faces[f];
        std::sort(t.begin(), t.end());
        return t;
    };
    // Edges used by one face only bound holes.
    struct Border {
        uint32_t from, to, face; // as the face runs along it
        bool operator<(const Border &o) const
        {
            return from < o.from || (from == o.from && to < o.to);
        }
    };
    // Each face edge is written by the one worker that visits its edge.
    const int workers = std::max(1, std::min(8, int(std::thread::hardware_concurrency())));
    std::vector<std::vector<Border>> borders(static_cast<size_t>(workers));
    forEachEdge(faces, positions.size(), workers,
                [&](int worker, const EdgeUse *uses, size_t count) {
                    if (count == 1) {
                        borders[size_t(worker)].push_back(
                            {faces[uses[0].face][uses[0].edge],
                             faces[uses[0].face][(uses[0].edge + 1) % 3], uses[0].face});
                    } else if (count == 2) {
                        link(uses[0], uses[1]);
                    } else if (count == 4) {
                        // Two faces along the edge each with a copy turned over (a mesh stored
                        // twice, one copy inside out, or two bodies whose touching walls match):
                        // each face joins the one running the other way that is not its own copy.
                        auto forward = [&](const EdgeUse &u) {
                            return faces[u.face][u.edge] < faces[u.face][(u.edge + 1) % 3];
                        };
                        int partner[4] = {-1, -1, -1, -1};
                        bool clear = true;
                        for (int a = 0; a < 4 && clear; ++a) {
                            int found = -1, matches = 0;
                            for (int b = 0; b < 4; ++b)
                                if (b != a && forward(uses[a]) != forward(uses[b]) &&
                                    sortedCorners(uses[a].face) != sortedCorners(uses[b].face)) {
                                    found = b;
                                    ++matches;
                                }
                            clear = matches == 1;
                            partner[a] = found;
                        }
                        if (clear)
                            for (int a = 0; a < 4; ++a)
                                if (partner[a] > a && partner[partner[a]] == a)
                                    link(uses[a], uses[partner[a]]);
                    }
                });
    std::vector<uint32_t> shellOf(faceCount, UINT32_MAX);
    std::vector<uint8_t> turn(faceCount, 0);
    std::vector<std::vector<uint32_t>> shells;
    std::vector<int> openEdges; // per shell: face edges joined to no other face
    std::vector<uint32_t> stack;
    for (uint32_t seed = 0; seed < faceCount; ++seed) {
        if (shellOf[seed] != UINT32_MAX)
            continue;
        const uint32_t shell = uint32_t(shells.size());
        shells.emplace_back();
        std::vector<uint32_t> &members = shells.back();
        shellOf[seed] = shell;
        stack.push_back(seed);
        while (!stack.empty()) {
            const uint32_t f = stack.back();
            stack.pop_back();
            members.push_back(f);
            for (int e = 0; e < 3; ++e) {
                const uint32_t g = across[f][e];
                if (g == UINT32_MAX || shellOf[g] != UINT32_MAX)
                    continue;
                shellOf[g] = shell;
                turn[g] = uint8_t(turn[f] ^ (agree[f][e] ? 0 : 1));
                stack.push_back(g);
            }
        }
        size_t turned = 0;
        for (uint32_t f : members)
            turned += turn[f];
        // The majority of a shell sets its winding.
        if (turned * 2 > members.size()) {
            for (uint32_t f : members)
                turn[f] ^= 1;
            turned = members.size() - turned;
        }
        report.flipped += int(turned);
        int unpaired = 0;
        for (uint32_t f : members)
            for (int e = 0; e < 3; ++e)
                unpaired += across[f][e] == UINT32_MAX;
        openEdges.push_back(unpaired);
    }
    for (uint32_t f = 0; f < faceCount; ++f)
        if (turn[f])
            std::swap(faces[f][1], faces[f][2]);

    // Holes: the edges used by one face only, followed head to tail (a face turned over runs
    // along them the other way). The new faces run along each of them the other way, around a
    // new corner at the hole's centre.
    std::vector<Border> border;
    for (const std::vector<Border> &part : borders)
        border.insert(border.end(), part.begin(), part.end());
    for (Border &b : border)
        if (turn[b.face])
            std::swap(b.from, b.to);
    std::sort(border.begin(), border.end());
    std::vector<bool> borderUsed(border.size(), false);
    std::vector<uint32_t> loop;
    for (size_t start = 0; start < border.size(); ++start) {
        if (borderUsed[start])
            continue;
        loop.clear();
        size_t at = start;
        bool closed = false;
        while (true) {
            borderUsed[at] = true;
            loop.push_back(border[at].from);
            const uint32_t to = border[at].to;
            if (to == border[start].from) {
                closed = true;
                break;
            }
            auto it = std::lower_bound(border.begin(), border.end(), Border{to, 0, 0});
            size_t next = SIZE_MAX;
            for (; it != border.end() && it->from == to; ++it)
                if (!borderUsed[size_t(it - border.begin())]) {
                    next = size_t(it - border.begin());
                    break;
                }
            if (next == SIZE_MAX || loop.size() > size_t(params.maxHoleEdges))
                break;
            at = next;
        }
        if (!closed || loop.size() < 3 || loop.size() > size_t(params.maxHoleEdges))
            continue;
        D3 c{0, 0, 0};
        for (uint32_t v : loop) {
            c.x += positions[v].x;
            c.y += positions[v].y;
            c.z += positions[v].z;
        }
        const double n = double(loop.size());
        positions.push_back({c.x / n, c.y / n, c.z / n});
        const uint32_t centre = uint32_t(positions.size() - 1);
        // The shell the hole belongs to: that of the face along its first edge.
        const uint32_t shell = shellOf[border[start].face];
        if (shell != UINT32_MAX)
            openEdges[shell] -= int(loop.size());
        for (size_t k = 0; k < loop.size(); ++k) {
            faces.push_back({centre, loop[(k + 1) % loop.size()], loop[k]});
            shellOf.push_back(shell);
            if (shell != UINT32_MAX)
                shells[shell].push_back(uint32_t(faces.size() - 1));
        }
        ++report.holesClosed;
    }

    // Shells facing inward. A shell held inside another one is a cavity and faces inward on
    // purpose; one that is another shell's copy turned inside out is dropped.
    std::vector<bool> dropShell(shells.size(), false);
    if (!shells.empty()) {
        std::vector<double> volume(shells.size(), 0.0);
        std::vector<std::array<double, 6>> box(shells.size(),
                                               {1e300, 1e300, 1e300, -1e300, -1e300, -1e300});
        const D3 o = positions[faces[0][0]];
        for (size_t s = 0; s < shells.size(); ++s)
            for (uint32_t f : shells[s]) {
                const D3 a = sub(positions[faces[f][0]], o), b = sub(positions[faces[f][1]], o),
                         c = sub(positions[faces[f][2]], o);
                volume[s] += dot(a, cross(b, c)) / 6.0;
                for (int k = 0; k < 3; ++k) {
                    const D3 &p = positions[faces[f][k]];
                    auto &bx = box[s];
                    bx[0] = std::min(bx[0], p.x);
                    bx[1] = std::min(bx[1], p.y);
                    bx[2] = std::min(bx[2], p.z);
                    bx[3] = std::max(bx[3], p.x);
                    bx[4] = std::max(bx[4], p.y);
                    bx[5] = std::max(bx[5], p.z);
                }
            }
        // Faces by corner set, to tell a copy turned inside out; made when a shell needs it.
        std::vector<std::pair<Tri, uint32_t>> sorted;
        for (size_t s = 0; s < shells.size(); ++s) {
            // Only a closed shell has an inside and an outside.
            if (volume[s] >= 0.0 || openEdges[s] != 0)
                continue;
            if (sorted.empty()) {
                sorted.resize(faces.size());
                for (uint32_t f = 0; f < faces.size(); ++f)
                    sorted[f] = {sortedCorners(f), f};
                std::sort(sorted.begin(), sorted.end());
            }
            bool copy = true;
            for (uint32_t f : shells[s]) {
                Tri t = faces[f];
                std::sort(t.begin(), t.end());
                auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(t, 0u));
                bool found = false;
                for (; it != sorted.end() && it->first == t; ++it)
                    if (shellOf[it->second] != s && !dropShell[shellOf[it->second]])
                        found = true;
                if (!found) {
                    copy = false;
                    break;
                }
            }
            if (copy) {
                dropShell[s] = true;
                report.duplicates += int(shells[s].size());
                continue;
            }
            const D3 p = positions[faces[shells[s][0]][0]];
            bool held = false;
            for (size_t t = 0; t < shells.size() && !held; ++t) {
                if (t == s || dropShell[t])
                    continue;
                const auto &bx = box[t];
                if (p.x < bx[0] || p.y < bx[1] || p.z < bx[2] || p.x > bx[3] || p.y > bx[4] ||
                    p.z > bx[5])
                    continue;
                int crossings = 0;
                for (uint32_t f : shells[t])
                    crossings += rayCrosses(p, positions[faces[f][0]], positions[faces[f][1]],
                                            positions[faces[f][2]]);
                held = crossings % 2 == 1;
            }
            if (!held) {
                for (uint32_t f : shells[s])
                    std::swap(faces[f][1], faces[f][2]);
                report.flipped += int(shells[s].size());
            }
        }
    }

    if (!report.any())
        return report;
    std::vector<Point3f> soup;
    std::vector<Face> soupFaces;
    soup.reserve(faces.size() * 3);
    soupFaces.reserve(faces.size());
    for (uint32_t f = 0; f < faces.size(); ++f) {
        if (shellOf[f] != UINT32_MAX && dropShell[shellOf[f]])
            continue;
        const auto base = uint32_t(soup.size());
        for (int k = 0; k < 3; ++k) {
            const D3 &p = positions[faces[f][k]];
            soup.push_back(Point3f{float(p.x), float(p.y), float(p.z)});
        }
        soupFaces.push_back(Face{{base, base + 1, base + 2}});
    }
    mesh.vertices().swap(soup);
    mesh.faces().swap(soupFaces);
    mesh.computeDerivedData();
    mesh.notifyChanged();
    return report;
}
