#pragma once

#include "render/FrameCamera.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QTimer;

namespace Orvane3Ds
{

class DFrame3d;

// Drives the standard views (front, top, bottom, left, right) and the zoom steps of the camera
// buttons. Each standard view ends in one fixed camera, whatever the view was before (turned,
// rolled by a drag, panned or zoomed): the pose of standardPose().
//
// Animated (the window): a press starts a transition and returns; a timer on the GUI thread
// moves the camera along the shortest turn from where it was to the view's pose, by the time
// that has passed, so a slow frame shortens the transition by frames instead of lengthening
// it. Every frame of it is a moving frame (stand-ins drawn), the last one settles the view at
// full detail. A press while a transition runs first completes that one. Not animated (the
// default): the camera takes the pose within the call.
//
// GUI thread only.
class ViewTurner
{
  public:
    enum class View { Front, Top, Bottom, Left, Right };

    explicit ViewTurner(DFrame3d *frame, std::function<void()> repaint = {});
    ~ViewTurner();
    ViewTurner(const ViewTurner &) = delete;
    ViewTurner &operator=(const ViewTurner &) = delete;

    // The camera a standard view ends in: the home camera (eye (600, 0, 60) about the origin,
    // up +Z, pan height 60) pitched by 90 degrees up (top) or down (bottom), or yawed by 90
    // degrees to the left or right.
    static FrameCamera::Pose standardPose(View view);

    void setAnimated(bool animated);
    // A transition is under way.
    bool isAnimating() const;
    // Puts the camera at the end of a running transition at once and repaints.
    void finish();

    void show(View view);
    void top() { show(View::Top); }
    void bottom() { show(View::Bottom); }
    void left() { show(View::Left); }
    void right() { show(View::Right); }
    void home() { show(View::Front); }
    void farther(); // zoom by -40
    void nearer();  // zoom by +40

    // Length of an animated transition, in milliseconds.
    void setDuration(int milliseconds) { m_durationMs = milliseconds; }
    int duration() const { return m_durationMs; }
    // Interval of the animation timer, in milliseconds.
    void setStepPause(int milliseconds) { m_pauseMs = milliseconds; }
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    void setFrame(DFrame3d *frame) { m_frame = frame; }
    // Camera changes made by the last transition (its frames).
    int lastFrames() const { return m_frames; }

  private:
    void advance();
    void end();
    void repaint();

    DFrame3d *m_frame = nullptr;
    std::function<void()> m_repaint;
    int m_pauseMs = 10;
    int m_durationMs = 300;
    bool m_animated = false;
    bool m_running = false;
    int m_frames = 0;
    FrameCamera::Pose m_from;
    FrameCamera::Pose m_to;
    QElapsedTimer m_clock;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace Orvane3Ds
