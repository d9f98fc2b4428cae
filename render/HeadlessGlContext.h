#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace Orvane3Ds
{

// An OpenGL context that needs no display and no window system: it has no default framebuffer,
// so everything is drawn into framebuffer objects (OffscreenTarget). The command line uses it
// when no display can be had, for the same drawing the window's context does. How the context
// is made is the platform's (platform/<os>/HeadlessGlContext*.cpp): EGL on Mesa's surfaceless
// platform on Linux.
class HeadlessGlContext : public QObject
{
  public:
    // Creates a compatibility-profile context and makes it current on this thread; while it is
    // current, currentGlContext() names it. Null with the reason in *error when the system has
    // no such context.
    static std::unique_ptr<HeadlessGlContext> create(QString *error);
    // Releases the context from the thread and destroys it.
    ~HeadlessGlContext() override;

    HeadlessGlContext(const HeadlessGlContext &) = delete;
    HeadlessGlContext &operator=(const HeadlessGlContext &) = delete;

  private:
    struct Impl;
    explicit HeadlessGlContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Orvane3Ds
