#include "geometry/Model.h"

#include "geometry/MeshGroupRecord.h"

#include <algorithm>
#include <limits>

Model::Model() = default;

Model::~Model() = default;

void Model::transform(const Matrix4f &matrix)
{
    transformGeometry(matrix);
    for (const auto &overhang : m_overhangs)
        if (overhang)
            overhang->transform(matrix);
    if (m_support)
        for (const auto &part : m_support->parts)
            if (part)
                part->transform(matrix);
    const Point3f moved = transformPoint(matrix, {1.0f, 1.0f, 1.0f});
    if ((moved.x != 1.0f || moved.y != 1.0f) && m_generatorState)
        m_generatorState->discardNailGrid();
    for (const auto &part : m_manualSupports.parts)
        if (part)
            part->transform(matrix);
    Matrix4f linear = matrix;
    linear[12] = linear[13] = linear[14] = 0.0f;
    m_ownAxes = multiply(linear, m_ownAxes);
    for (Lamellor::DrainHole &hole : m_hollowing.holes) {
        const Point3f p = transformPoint(matrix, {float(hole.x), float(hole.y), float(hole.z)});
        const Point3f o = transformPoint(matrix, {0.0f, 0.0f, 0.0f});
        const Point3f a = transformPoint(matrix, {float(hole.ax), float(hole.ay), float(hole.az)});
        hole.x = p.x;
        hole.y = p.y;
        hole.z = p.z;
        hole.ax = double(a.x) - double(o.x);
        hole.ay = double(a.y) - double(o.y);
        hole.az = double(a.z) - double(o.z);
    }
    notifyTransformed(matrix);
}

namespace
{

Vec3f column(const Matrix4f &m, int c)
{
    return {m[4 * c], m[4 * c + 1], m[4 * c + 2]};
}

} // namespace

Vec3f Model::ownScale() const
{
    return {column(m_ownAxes, 0).length(), column(m_ownAxes, 1).length(),
            column(m_ownAxes, 2).length()};
}

Matrix4f Model::ownRotation() const
{
    // Gram-Schmidt from the first axis; a degenerate axis falls back to the world's.
    const Vec3f worldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3f axes[3];
    for (int c = 0; c < 3; ++c) {
        Vec3f a = column(m_ownAxes, c);
        for (int k = 0; k < c; ++k)
            a = a - axes[k] * a.dot(axes[k]);
        if (!(a.length() > 1e-6f)) {
            a = worldAxes[c];
            for (int k = 0; k < c; ++k)
                a = a - axes[k] * a.dot(axes[k]);
        }
        axes[c] = a.normalized();
    }
    Matrix4f r = identityMatrix();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[4 * c + row] = axes[c][row];
    return r;
}

Vec3f Model::ownExtent() const
{
    const Matrix4f r = ownRotation();
    if (vertices().empty())
        return {};
    Vec3f lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3f hi = -lo;
    for (const auto &v : vertices()) {
        const Vec3f p{v.x, v.y, v.z};
        for (int c = 0; c < 3; ++c) {
            const float d = p.dot(column(r, c));
            lo[c] = std::min(lo[c], d);
            hi[c] = std::max(hi[c], d);
        }
    }
    return hi - lo;
}

std::shared_ptr<Mesh3D> Model::clone() const
{
    return deepCopy();
}

std::shared_ptr<Model> Model::deepCopy() const
{
    auto copy = std::make_shared<Model>();
    // Object fields, geometry, box, centroid, colour and (new) contour data.
    static_cast<Mesh3D &>(*copy) = static_cast<const Mesh3D &>(*this);
    copy->m_valueList = m_valueList;
    copy->m_repairReport = m_repairReport;
    copy->m_layoutHistory = m_layoutHistory;
    copy->m_supportParameters = m_supportParameters;
    copy->m_overhangsFlag = m_overhangsFlag;
    copy->m_hasSupports = m_hasSupports;
    copy->m_furtherValues = m_furtherValues;
    copy->m_modelMatrix = m_modelMatrix;
    copy->m_ownAxes = m_ownAxes;
    copy->m_hollowing = m_hollowing;

    copy->m_overhangs.reserve(m_overhangs.size());
    for (const auto &overhang : m_overhangs)
        if (overhang)
            copy->m_overhangs.push_back(overhang->cloneOverhang());
    for (const auto &overhang : m_overhangBackup)
        if (overhang)
            copy->m_overhangBackup.push_back(overhang->cloneOverhang());

    if (m_support) {
        auto support = std::make_shared<Support>();
        support->parts.reserve(m_support->parts.size());
        for (const auto &part : m_support->parts)
            if (part)
                support->parts.push_back(part->clone());
        copy->m_support = std::move(support);
    }

    if (!m_manualSupports.isEmpty()) {
        const MeshGroupRecord fallback;
        const MeshGroupRecord &record =
            m_manualSupports.shared ? *m_manualSupports.shared : fallback;
        copy->m_manualSupports.shared =
            record.cloneGroup(m_manualSupports.parts, copy->m_manualSupports.parts);
    }

    if (m_generatorState)
        copy->m_generatorState = m_generatorState->clone();
    return copy;
}

double Model::volumeWithSupports() const
{
    double v = volume();
    if (m_support)
        for (const auto &part : m_support->parts)
            if (part)
                v += part->volume();
    // A sphere's volume does not depend on where it sits: the shared one serves.
    for (const auto &overhang : m_overhangs)
        if (overhang) {
            const std::shared_ptr<const Mesh3D> shape = overhang->sharedShape();
            v += shape ? shape->volume() : overhang->volume();
        }
    return v;
}

void Model::setSupport(std::shared_ptr<Support> support)
{
    m_support = std::move(support);
    m_hasSupports = m_support && !m_support->parts.empty();
}

void Model::refillOverhangBackup()
{
    m_overhangBackup.clear();
    m_overhangBackup.reserve(m_overhangs.size());
    for (const auto &overhang : m_overhangs)
        if (overhang)
            m_overhangBackup.push_back(overhang->cloneOverhang());
}

void Model::restoreOverhangsFromBackup()
{
    m_overhangs.clear();
    m_overhangs.reserve(m_overhangBackup.size());
    for (const auto &overhang : m_overhangBackup)
        if (overhang)
            m_overhangs.push_back(overhang->cloneOverhang());
}

void Model::setSupportGeneratorState(std::unique_ptr<ISupportGeneratorState> state)
{
    m_generatorState = std::move(state);
}
