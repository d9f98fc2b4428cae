#include "render/HeadlessGlContext.h"

#include "render/QtGlBridge.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace Orvane3Ds
{

// EGL on Mesa's surfaceless platform: a context without any surface, on the GPU's render node or
// on the software rasteriser, with no X or Wayland server. GL calls reach it through the same
// dispatch as a GLX context's, so the renderer's GL loader needs nothing else.
struct HeadlessGlContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;

    ~Impl()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        if (context != EGL_NO_CONTEXT) {
            if (eglGetCurrentContext() == context)
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        eglTerminate(display);
        eglReleaseThread();
    }
};

namespace
{

bool hasExtension(const char *list, const char *name)
{
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char *p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

QString eglFailure(const char *what)
{
    return QStringLiteral("%1 failed (EGL error 0x%2)")
        .arg(QLatin1String(what))
        .arg(eglGetError(), 0, 16);
}

} // namespace

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
    setCurrentHeadlessGlContext(this);
}

HeadlessGlContext::~HeadlessGlContext()
{
    setCurrentHeadlessGlContext(nullptr);
}

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::create(QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = QStringLiteral("no off-screen OpenGL: ") + text;
        return nullptr;
    };
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                      "EGL_MESA_platform_surfaceless"))
        return fail(QStringLiteral("EGL has no surfaceless platform (Mesa's "
                                   "EGL_MESA_platform_surfaceless)"));
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail(QStringLiteral("EGL has no eglGetPlatformDisplayEXT"));

    auto impl = std::make_unique<Impl>();
    impl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (impl->display == EGL_NO_DISPLAY)
        return fail(eglFailure("eglGetPlatformDisplayEXT"));
    if (!eglInitialize(impl->display, nullptr, nullptr)) {
        const QString reason = eglFailure("eglInitialize");
        impl->display = EGL_NO_DISPLAY;
        return fail(reason);
    }
    const char *extensions = eglQueryString(impl->display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context"))
        return fail(QStringLiteral("EGL cannot make a context current without a surface"));
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail(eglFailure("eglBindAPI(EGL_OPENGL_API)"));

    // No surface is ever made, so any configuration will do; without one the context is made
    // configless where EGL allows it.
    EGLConfig config = nullptr;
    EGLint found = 0;
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    if (!eglChooseConfig(impl->display, wanted, &config, 1, &found) || found < 1) {
        if (!hasExtension(extensions, "EGL_KHR_no_config_context") &&
            !hasExtension(extensions, "EGL_MESA_configless_context"))
            return fail(QStringLiteral("EGL offers no configuration for desktop OpenGL"));
        config = nullptr; // EGL_NO_CONFIG_KHR
    }
    // No version or profile asked for: the driver's compatibility profile, which the renderer's
    // fixed-function state calls need.
    impl->context = eglCreateContext(impl->display, config, EGL_NO_CONTEXT, nullptr);
    if (impl->context == EGL_NO_CONTEXT)
        return fail(eglFailure("eglCreateContext"));
    if (!eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context))
        return fail(eglFailure("eglMakeCurrent"));
    return std::unique_ptr<HeadlessGlContext>(new HeadlessGlContext(std::move(impl)));
}

} // namespace Orvane3Ds
