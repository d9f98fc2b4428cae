#pragma once

#include <memory>

class QObject;

// Qt's GL classes in a unit of their own: Qt's GL headers and GLEW's must not meet in one file.
namespace Orvane3Ds
{

// True when some GL context is current on this thread.
bool hasCurrentGlContext();
// The context current on this thread (a QOpenGLContext or the headless context), or null. GL
// names belong to it.
QObject *currentGlContext();
// Called by the headless context (HeadlessGlContext) when it becomes current on this thread
// (context) and when it goes (null): Qt does not know that context.
void setCurrentHeadlessGlContext(QObject *context);

// A colour + depth framebuffer object of the given size, bound by bind() and released (back to
// the context's default framebuffer) by release() or destruction. Needs a current context: Qt's
// framebuffer object in a Qt context, a plain one in the headless context.
class OffscreenTarget
{
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget &) = delete;
    OffscreenTarget &operator=(const OffscreenTarget &) = delete;

    bool isValid() const;
    bool bind();
    void release();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Orvane3Ds
