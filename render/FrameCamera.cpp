#include "render/FrameCamera.h"

#include "render/GlMath.h"

#include <algorithm>
#include <cmath>

namespace Orvane3Ds
{

FrameCamera::FrameCamera()
{
    setCamera({0.0f, 600.0f, 60.0f}, 0.0f);
}

namespace
{

struct Quat {
    float w, x, y, z;
};

// The rotation whose columns are side, up and back (the camera axes in world coordinates).
Quat fromBasis(const Vec3f &side, const Vec3f &up, const Vec3f &back)
{
    const float m00 = side.x, m01 = up.x, m02 = back.x;
    const float m10 = side.y, m11 = up.y, m12 = back.y;
    const float m20 = side.z, m21 = up.z, m22 = back.z;
    const float trace = m00 + m11 + m22;
    Quat q{};
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q;
}

Vec3f rotate(const Quat &q, const Vec3f &v)
{
    const Vec3f u{q.x, q.y, q.z};
    const Vec3f t = u.cross(v) * 2.0f;
    return v + t * q.w + u.cross(t);
}

Quat slerp(Quat a, Quat b, float t)
{
    float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    if (d < 0.0f) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    float ka = 1.0f - t;
    float kb = t;
    if (d < 0.9995f) {
        const float angle = std::acos(std::min(d, 1.0f));
        const float s = std::sin(angle);
        ka = std::sin((1.0f - t) * angle) / s;
        kb = std::sin(t * angle) / s;
    }
    Quat q{ka * a.w + kb * b.w, ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// The camera axes of a pose: side, up (orthonormal) and back (from the target to the eye).
void axesOf(const FrameCamera::Pose &pose, Vec3f *side, Vec3f *up, Vec3f *back)
{
    *back = pose.eye.normalized();
    *side = pose.up.cross(*back).normalized();
    *up = back->cross(*side);
}

} // namespace

FrameCamera::Pose FrameCamera::pose() const
{
    Pose p;
    p.eye = m_eye - m_target;
    p.up = m_up;
    p.panSide = m_panSide;
    p.panUp = m_panUp;
    p.panHeight = m_panHeight;
    return p;
}

void FrameCamera::setPose(const Pose &pose)
{
    Vec3f side, up, back;
    axesOf(pose, &side, &up, &back);
    m_target = {0.0f, 0.0f, 0.0f};
    m_eye = pose.eye;
    m_forward = -back;
    m_side = side;
    m_up = up;
    m_panSide = pose.panSide;
    m_panUp = pose.panUp;
    m_panHeight = pose.panHeight;
}

FrameCamera::Pose FrameCamera::blend(const Pose &from, const Pose &to, float t)
{
    if (t <= 0.0f)
        return from;
    if (t >= 1.0f)
        return to;
    Vec3f s0, u0, b0, s1, u1, b1;
    axesOf(from, &s0, &u0, &b0);
    axesOf(to, &s1, &u1, &b1);
    const Quat q = slerp(fromBasis(s0, u0, b0), fromBasis(s1, u1, b1), t);
    const float d0 = from.eye.length();
    const float d1 = to.eye.length();
    Pose p;
    p.eye = rotate(q, {0.0f, 0.0f, 1.0f}) * (d0 + (d1 - d0) * t);
    p.up = rotate(q, {0.0f, 1.0f, 0.0f});
    p.panSide = from.panSide + (to.panSide - from.panSide) * t;
    p.panUp = from.panUp + (to.panUp - from.panUp) * t;
    p.panHeight = from.panHeight + (to.panHeight - from.panHeight) * t;
    return p;
}

void FrameCamera::setCamera(const Vec3f &eye, float pitchDegrees)
{
    m_eye = eye;
    m_target = {0.0f, 0.0f, 0.0f};
    m_up = {0.0f, 0.0f, 1.0f};
    m_panSide = 0.0f;
    m_panUp = 0.0f;
    m_panHeight = 60.0f;
    m_forward = (m_target - m_eye).normalized();
    // Kept unit length so that the view matrix is a pure rotation.
    m_side = m_forward.cross(m_up).normalized();
    pitch(pitchDegrees);
}

Vec3f FrameCamera::rotateAboutTarget(const Vec3f &axis, float degrees) const
{
    const Matrix4f r = rotationMatrix(axis, -degrees * m_degToRad);
    return m_target + transformVector(r, m_eye - m_target);
}

void FrameCamera::pitch(float degrees)
{
    m_eye = rotateAboutTarget(m_side, degrees);
    m_forward = (m_target - m_eye).normalized();
    m_up = m_side.cross(m_forward);
}

void FrameCamera::yaw(float degrees)
{
    const Matrix4f r = rotationMatrix(m_yawAxis, -degrees * m_yawSpeed * m_degToRad);
    m_eye = m_target + transformVector(r, m_eye - m_target);
    m_forward = transformVector(r, m_forward);
    m_side = transformVector(r, m_side);
    m_up = transformVector(r, m_up);
}

bool FrameCamera::zoomBy(float amount)
{
    const Vec3f toTarget = m_target - m_eye;
    const float d = toTarget.length();
    const float k = amount * std::max(d / 200.0f, 0.3f);
    if (!(d - k > 0.0f && d - k < 1000.0f))
        return false;
    m_eye = m_eye + toTarget.normalized() * k;
    return true;
}

void FrameCamera::pan(int dx, int dy)
{
    const int ix = dx / 9;
    const int iy = dy / 9;
    const float step = (m_eye - m_target).length() / 500.0f;
    m_panSide = std::clamp(m_panSide + ix * step, -m_panSideLimit, m_panSideLimit);
    if (std::fabs(m_up.z) > 0.7f) {
        const float sign = m_up.z > 0.0f ? 1.0f : -1.0f;
        m_panHeight = std::clamp(m_panHeight + sign * iy * step, -m_sceneSize.z, m_sceneSize.z);
    } else {
        m_panUp = std::clamp(m_panUp + iy * step, -m_panUpLimit, m_panUpLimit);
    }
}

void FrameCamera::shiftInView(float right, float up)
{
    m_panSide -= right;
    m_panUp += up;
}

Vec3f FrameCamera::position() const
{
    return m_eye - m_side * m_panSide + m_up * m_panUp + Vec3f{0.0f, 0.0f, m_panHeight};
}

Matrix4f FrameCamera::viewMatrix() const
{
    return viewMatrixFromBasis(m_side, m_up, m_forward, position());
}

void FrameCamera::setSceneSize(const Vec3f &size)
{
    // The pan range stays at its built-in value (260, 260, 180); the platform size is only
    // accepted when it would widen it, so small platforms keep a comfortable pan range.
    if (size.x * m_panFactor * 0.5f > m_panSideLimit)
        m_panSideLimit = size.x * m_panFactor * 0.5f;
    if (size.y * m_panFactor * 0.5f > m_panUpLimit)
        m_panUpLimit = size.y * m_panFactor * 0.5f;
    if (size.z > m_sceneSize.z) {
        m_sceneSize.z = size.z;
        m_heightLimit = size.z * m_heightFactor * 0.5f;
    }
}

} // namespace Orvane3Ds
