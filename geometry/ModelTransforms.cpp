#include "geometry/ModelTransforms.h"

#include "geometry/DScene.h"
#include "geometry/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

Matrix4f rotationMatrix(const Vec3f &axis, float radians)
{
    const float len = axis.length();
    const Vec3f a = len > 0.0f ? axis * (1.0f / len) : Vec3f{0.0f, 0.0f, 1.0f};
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float k = 1.0f - c;
    Matrix4f m = identityMatrix();
    m[0] = a.x * a.x * k + c;
    m[1] = a.y * a.x * k + a.z * s;
    m[2] = a.z * a.x * k - a.y * s;
    m[4] = a.x * a.y * k - a.z * s;
    m[5] = a.y * a.y * k + c;
    m[6] = a.z * a.y * k + a.x * s;
    m[8] = a.x * a.z * k + a.y * s;
    m[9] = a.y * a.z * k - a.x * s;
    m[10] = a.z * a.z * k + c;
    return m;
}

Matrix4f axisTurnMatrix(int axis, double degrees)
{
    Vec3f direction{0.0f, 0.0f, 0.0f};
    (axis == 0 ? direction.x : axis == 1 ? direction.y : direction.z) = 1.0f;
    const double radians = std::fmod(degrees, 360.0) * 3.14159265358979323846 / 180.0;
    Matrix4f m = rotationMatrix(direction, float(radians));
    if (std::fmod(degrees, 90.0) == 0.0)
        for (float &v : m)
            v = std::round(v);
    return m;
}

Matrix4f turnMatrix(double xDegrees, double yDegrees, double zDegrees)
{
    return multiply(axisTurnMatrix(2, zDegrees),
                    multiply(axisTurnMatrix(1, yDegrees), axisTurnMatrix(0, xDegrees)));
}

Matrix4f aboutPoint(const Matrix4f &transform, const Point3f &c)
{
    return multiply(translationMatrix(c.x, c.y, c.z),
                    multiply(transform, translationMatrix(-c.x, -c.y, -c.z)));
}

Point3f vertexCentroid(const Model &model)
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (const auto &v : model.vertices()) {
        sx += v.x;
        sy += v.y;
        sz += v.z;
    }
    const double n = model.vertices().empty() ? 1.0 : double(model.vertices().size());
    return {float(sx / n), float(sy / n), float(sz / n)};
}

void restOnPlatform(Model &model)
{
    model.recomputeBounds();
    const float minZ = model.boundingBox().min.z;
    if (minZ != 0.0f)
        model.transform(translationMatrix(0.0f, 0.0f, -minZ));
}

Matrix4f scaleAboutBase(Model &model, float fx, float fy, float fz)
{
    // The centroid of the vertices as they are now, without replacing the stored one.
    const Point3f stored = model.centroid();
    model.computeCentroid();
    const Point3f c{model.centroid().x, model.centroid().y, 0.0f};
    model.setCentroid(stored);
    // Along the model's own axes: R S R^T, R a rotation.
    const Matrix4f r = model.ownRotation();
    Matrix4f rt = r;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            rt[4 * col + row] = r[4 * row + col];
    return aboutPoint(multiply(r, multiply(scaleMatrix(fx, fy, fz), rt)), c);
}

void applyScale(DScene &scene, const std::shared_ptr<Model> &model, const Matrix4f &matrix)
{
    model->setLayoutRotated(false);
    scene.dropSupports(model);
    model->transform(matrix);
    restOnPlatform(*model);
}

void turnModel(DScene &scene, const std::shared_ptr<Model> &model, const Matrix4f &rotation,
               bool rest)
{
    if (scene.dropSupports(model))
        rest = true;
    model->transform(aboutPoint(rotation, vertexCentroid(*model)));
    if (rest)
        restOnPlatform(*model);
}

ModelList makeCopies(const ModelList &scene, const ModelList &originals, int count, int interval,
                     const PlatformSize &platform)
{
    ModelList copies;
    if (count <= 0 || originals.empty())
        return copies;
    std::map<QString, std::uint32_t> highest;
    for (const auto &model : scene)
        highest[model->baseName()] = std::max(highest[model->baseName()], model->copyNumber());
    for (const auto &model : originals) {
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Model> copy = model->deepCopy();
            copy->copyNumber() = ++highest[model->baseName()];
            copies.push_back(copy);
        }
    }
    DModelOperator op(platform);
    op.layout(copies, interval);
    op.placeBeside(scene, copies);
    return copies;
}
