#pragma once

#include "geometry/DModelOperator.h"
#include "geometry/PlatformSize.h"
#include "geometry/Vec3.h"

#include <memory>

class DScene;
class Model;

// The scene transforms of the program: the window's panels and the command line's --scale,
// --rotate, --copies and --layout call these, so a model comes out of either the same way.

// Rotation by `radians` about `axis` (normalised here; the z axis when it is zero), right-hand
// sense. Column-major like every Matrix4f.
Matrix4f rotationMatrix(const Vec3f &axis, float radians);

// Turn by `degrees` about the coordinate axis `axis` (0 x, 1 y, 2 z). Quarter turns are exact,
// so a turned box keeps its exact extents.
Matrix4f axisTurnMatrix(int axis, double degrees);

// Turn by x, then y, then z degrees about the fixed axes.
Matrix4f turnMatrix(double xDegrees, double yDegrees, double zDegrees);

// `transform` applied about the point c instead of the origin.
Matrix4f aboutPoint(const Matrix4f &transform, const Point3f &c);

// The mean of the model's vertices, the point a turn keeps in place.
Point3f vertexCentroid(const Model &model);

// Moves the model up or down so that its lowest point lies on the platform (z = 0).
void restOnPlatform(Model &model);

// The matrix that scales the model by the factors along its own axes (the turns it took since
// import) about the centre of its vertices at the platform's height, as the scale panel does.
// The model's stored centroid is kept.
Matrix4f scaleAboutBase(Model &model, float fx, float fy, float fz);

// Scales the model by `matrix` (from scaleAboutBase()): its supports no longer fit and are
// dropped from the scene, the 90-degree layout turn is forgotten, and the model is set on the
// platform.
void applyScale(DScene &scene, const std::shared_ptr<Model> &model, const Matrix4f &matrix);

// Turns the model by `rotation` about vertexCentroid(). Supports turned with the model would
// reach through the platform, so they are dropped from the scene and the model rests on the
// platform; without supports it rests there only when `rest` is set.
void turnModel(DScene &scene, const std::shared_ptr<Model> &model, const Matrix4f &rotation,
               bool rest);

// `count` copies of each of `originals`, numbered after the highest copy number of their name
// in `scene` (the models already there), laid out among themselves `interval` millimetres apart
// and placed beside `scene`. The copies are not added to any scene.
ModelList makeCopies(const ModelList &scene, const ModelList &originals, int count, int interval,
                     const PlatformSize &platform);
