#include "slicing/DlpSlicer.h"

#include "slicing/EngineLog.h"
#include "slicing/Mesh.h"

#include <algorithm>

namespace Lamellor
{

namespace
{

ClipperLib::IntPoint pointOnEdge(const Point3 &a, const Point3 &b, int32_t z)
{
    const int64_t num = int64_t(z) - a.z;
    const int64_t den = int64_t(b.z) - a.z;
    return ClipperLib::IntPoint(a.x + (int64_t(b.x) - a.x) * num / den,
                                a.y + (int64_t(b.y) - a.y) * num / den);
}

} // namespace

bool faceSegmentAt(const Mesh &mesh, int face, int32_t z, SlicerSegment &segment)
{
    const MeshFace &f = mesh.faces()[size_t(face)];
    const Point3 &p0 = mesh.vertices()[size_t(f.vertex_index[0])];
    const Point3 &p1 = mesh.vertices()[size_t(f.vertex_index[1])];
    const Point3 &p2 = mesh.vertices()[size_t(f.vertex_index[2])];
    const bool b0 = p0.z < z;
    const bool b1 = p1.z < z;
    const bool b2 = p2.z < z;
    if (b0 && !b1 && !b2) {
        segment.start = pointOnEdge(p0, p2, z);
        segment.end = pointOnEdge(p0, p1, z);
        segment.startEdge = 2;
        segment.endEdge = 0;
    } else if (!b0 && b1 && b2) {
        segment.start = pointOnEdge(p0, p1, z);
        segment.end = pointOnEdge(p0, p2, z);
        segment.startEdge = 0;
        segment.endEdge = 2;
    } else if (b1 && !b0 && !b2) {
        segment.start = pointOnEdge(p1, p0, z);
        segment.end = pointOnEdge(p1, p2, z);
        segment.startEdge = 0;
        segment.endEdge = 1;
    } else if (!b1 && b0 && b2) {
        segment.start = pointOnEdge(p1, p2, z);
        segment.end = pointOnEdge(p1, p0, z);
        segment.startEdge = 1;
        segment.endEdge = 0;
    } else if (b2 && !b1 && !b0) {
        segment.start = pointOnEdge(p2, p1, z);
        segment.end = pointOnEdge(p2, p0, z);
        segment.startEdge = 1;
        segment.endEdge = 2;
    } else if (!b2 && b1 && b0) {
        segment.start = pointOnEdge(p2, p0, z);
        segment.end = pointOnEdge(p2, p1, z);
        segment.startEdge = 2;
        segment.endEdge = 1;
    } else {
        return false;
    }
    segment.faceIndex = face;
    segment.addedToPolygon = false;
    return true;
}

DlpSlicer::DlpSlicer(QObject *parent) : QObject(parent) {}

DlpSlicer::DlpSlicer(int32_t z, int layerIndex, QObject *parent)
    : QObject(parent), m_z(z), m_layerIndex(layerIndex)
{
}

void DlpSlicer::reset(int32_t z, int layerIndex)
{
    for (const SlicerSegment &s : m_segments)
        m_faceToSegment[size_t(s.faceIndex)] = -1;
    m_segments.clear();
    m_parts.clear();
    m_polygons.clear();
    m_openPolylines.clear();
    m_faces.clear();
    m_z = z;
    m_layerIndex = layerIndex;
}

void DlpSlicer::setMesh(const Mesh *mesh)
{
    if (mesh != m_mesh) {
        reset(m_z, m_layerIndex);
        m_mesh = mesh;
        m_faceToSegment.assign(mesh ? mesh->faces().size() : 0, -1);
    }
}

void DlpSlicer::collectFacesInLayer()
{
    m_faces.clear();
    if (!m_mesh || m_mesh->isEmpty() || m_z < m_mesh->min().z || m_z > m_mesh->max().z)
        return;
    const int faceCount = int(m_mesh->faces().size());
    for (int i = 0; i < faceCount; ++i) {
        if (cancelled()) {
            engineLog(QStringLiteral("process getTriangleInZ has been cancled "));
            return;
        }
        if (m_mesh->faceMinZ(i) <= m_z && m_z <= m_mesh->faceMaxZ(i))
            m_faces.push_back(i);
    }
}

void DlpSlicer::setFacesInLayer(const int *faces, size_t count)
{
    m_faces.assign(faces, faces + count);
}

void DlpSlicer::makeSegments()
{
    if (!m_mesh)
        return;
    for (const SlicerSegment &s : m_segments)
        m_faceToSegment[size_t(s.faceIndex)] = -1;
    m_segments.clear();
    SlicerSegment segment;
    for (int face : m_faces) {
        if (cancelled()) {
            engineLog(QStringLiteral("process scene to segment has been cancled "));
            return;
        }
        if (!faceSegmentAt(*m_mesh, face, m_z, segment))
            continue;
        m_faceToSegment[size_t(face)] = int(m_segments.size());
        m_segments.push_back(segment);
    }
}

int DlpSlicer::segmentOfFace(int face) const
{
    return face < 0 ? -1 : m_faceToSegment[size_t(face)];
}

uint64_t DlpSlicer::edgeKey(int face, int edge) const
{
    const MeshFace &f = m_mesh->faces()[size_t(face)];
    const uint32_t a = uint32_t(f.vertex_index[edge]);
    const uint32_t b = uint32_t(f.vertex_index[(edge + 1) % 3]);
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

void DlpSlicer::indexStartEdges()
{
    m_startEdges.clear();
    m_startEdges.reserve(m_segments.size());
    for (size_t i = 0; i < m_segments.size(); ++i)
        m_startEdges.emplace_back(edgeKey(m_segments[i].faceIndex, m_segments[i].startEdge),
                                  int(i));
    std::sort(m_startEdges.begin(), m_startEdges.end());
    m_startEdgesIndexed = true;
}

void DlpSlicer::makeBasicLoops()
{
    // Segments are joined where one leaves a face by the mesh edge the next one enters by. The
    // face across that edge is tried first; where it carries no such segment (an edge of three
    // or more faces, faces folded onto each other where close corners were melded), any
    // segment entering by the same edge continues the outline. Joining by edges rather than by
    // the positions of the ends never takes a wrong turn where several ends lie close together,
    // and on a closed mesh every outline comes back to its start.
    const std::vector<MeshFace> &faces = m_mesh->faces();
    m_startEdgesIndexed = false;
    for (size_t startSegment = 0; startSegment < m_segments.size(); ++startSegment) {
        if (m_segments[startSegment].addedToPolygon)
            continue;
        const uint64_t startKey =
            edgeKey(m_segments[startSegment].faceIndex, m_segments[startSegment].startEdge);
        ClipperLib::Path poly;
        size_t segmentIndex = startSegment;
        bool closed = false;
        while (true) {
            SlicerSegment &segment = m_segments[segmentIndex];
            segment.addedToPolygon = true;
            poly.push_back(segment.start);
            const uint64_t key = edgeKey(segment.faceIndex, segment.endEdge);
            if (key == startKey) {
                closed = true;
                break;
            }
            int next = -1;
            const int neighbour = segmentOfFace(
                faces[size_t(segment.faceIndex)].connected_face_index[segment.endEdge]);
            if (neighbour >= 0 && !m_segments[size_t(neighbour)].addedToPolygon &&
                edgeKey(m_segments[size_t(neighbour)].faceIndex,
                        m_segments[size_t(neighbour)].startEdge) == key)
                next = neighbour;
            if (next < 0) {
                if (!m_startEdgesIndexed)
                    indexStartEdges();
                auto it = std::lower_bound(m_startEdges.begin(), m_startEdges.end(),
                                           std::make_pair(key, -1));
                for (; it != m_startEdges.end() && it->first == key; ++it) {
                    if (!m_segments[size_t(it->second)].addedToPolygon) {
                        next = it->second;
                        break;
                    }
                }
            }
            if (next < 0)
                break;
            segmentIndex = size_t(next);
        }
        if (closed)
            m_polygons.push_back(std::move(poly));
        else
            m_openPolylines.push_back(std::move(poly));
    }
}

void DlpSlicer::makePolygons()
{
    m_parts.clear();
    m_polygons.clear();
    m_openPolylines.clear();
    if (!m_mesh)
        return;
    if (cancelled()) {
        engineLog(QStringLiteral("process scene to polygons has been cancled "));
        return;
    }
    makeBasicLoops();
    connectOpenPolylines(m_polygons, m_openPolylines);
    stitchOpenPolylines(m_polygons, m_openPolylines, m_cancel);
    // What no join could close still bounds material of the model: closed by a straight line it
    // keeps that material, where dropping it would leave the layer without it.
    closeRemainingPolylines(m_polygons, m_openPolylines);
    removeTinyPolygons(m_polygons);
    simplifyPolygons(m_polygons);
    unionIntoParts(m_polygons, m_parts);
}

} // namespace Lamellor
