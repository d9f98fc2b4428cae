#include "render/ViewTurner.h"

#include "render/DFrame3d.h"

#include <QTimer>

#include <algorithm>

namespace Orvane3Ds
{

ViewTurner::ViewTurner(DFrame3d *frame, std::function<void()> repaint)
    : m_frame(frame), m_repaint(std::move(repaint))
{
}

ViewTurner::~ViewTurner() = default;

FrameCamera::Pose ViewTurner::standardPose(View view)
{
    FrameCamera camera;
    camera.setCamera({600.0f, 0.0f, 60.0f}, 0.0f);
    switch (view) {
    case View::Front:
        break;
    case View::Top:
        camera.pitch(90.0f);
        break;
    case View::Bottom:
        camera.pitch(-90.0f);
        break;
    case View::Left:
        camera.yaw(-90.0f);
        break;
    case View::Right:
        camera.yaw(90.0f);
        break;
    }
    return camera.pose();
}

void ViewTurner::setAnimated(bool animated)
{
    if (!animated)
        finish();
    m_animated = animated;
}

bool ViewTurner::isAnimating() const
{
    return m_running;
}

void ViewTurner::repaint()
{
    if (m_repaint)
        m_repaint();
}

void ViewTurner::show(View view)
{
    finish();
    m_to = standardPose(view);
    m_frames = 0;
    if (!m_frame)
        return;
    if (!m_animated) {
        end();
        return;
    }
    m_from = m_frame->cameraPose();
    m_running = true;
    m_clock.start();
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { advance(); });
    }
    m_timer->setInterval(std::max(m_pauseMs, 0));
    m_timer->start();
}

void ViewTurner::advance()
{
    if (!m_running || !m_frame)
        return;
    const float t = m_durationMs > 0 ? float(m_clock.elapsed()) / float(m_durationMs) : 1.0f;
    if (t >= 1.0f) {
        end();
        return;
    }
    // Eased at both ends.
    const float s = t * t * (3.0f - 2.0f * t);
    m_frame->setCameraPose(FrameCamera::blend(m_from, m_to, s));
    ++m_frames;
    repaint();
}

void ViewTurner::end()
{
    if (m_timer)
        m_timer->stop();
    m_running = false;
    if (!m_frame)
        return;
    m_frame->setCameraPose(m_to);
    ++m_frames;
    // The view has arrived: it is drawn at full detail at once, not after the settle delay.
    m_frame->settleView();
    repaint();
}

void ViewTurner::finish()
{
    if (m_running)
        end();
}

void ViewTurner::farther()
{
    finish();
    if (!m_frame)
        return;
    m_frame->zoomBy(-40.0f);
    repaint();
}

void ViewTurner::nearer()
{
    finish();
    if (!m_frame)
        return;
    m_frame->zoomBy(40.0f);
    repaint();
}

} // namespace Orvane3Ds
