#include "render/QtGlBridge.h"

#include "render/GlFramebuffer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace Orvane3Ds
{

namespace
{
// The headless context while it is current on this thread. It replaces whatever context was
// current, so it comes first.
thread_local QObject *t_headlessContext = nullptr;
} // namespace

bool hasCurrentGlContext()
{
    return currentGlContext() != nullptr;
}

QObject *currentGlContext()
{
    if (t_headlessContext)
        return t_headlessContext;
    return QOpenGLContext::currentContext();
}

void setCurrentHeadlessGlContext(QObject *context)
{
    t_headlessContext = context;
}

struct OffscreenTarget::Impl {
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    std::unique_ptr<GlFramebuffer> plain;
    bool bound = false;
};

OffscreenTarget::OffscreenTarget(int width, int height) : m_impl(std::make_unique<Impl>())
{
    if (t_headlessContext)
        m_impl->plain = std::make_unique<GlFramebuffer>(width, height);
    else if (hasCurrentGlContext())
        m_impl->fbo = std::make_unique<QOpenGLFramebufferObject>(
            width, height, QOpenGLFramebufferObject::CombinedDepthStencil);
}

OffscreenTarget::~OffscreenTarget()
{
    release();
}

bool OffscreenTarget::isValid() const
{
    return (m_impl->fbo && m_impl->fbo->isValid()) || (m_impl->plain && m_impl->plain->isValid());
}

bool OffscreenTarget::bind()
{
    if (m_impl->plain)
        m_impl->bound = m_impl->plain->bind();
    else
        m_impl->bound = isValid() && m_impl->fbo->bind();
    return m_impl->bound;
}

void OffscreenTarget::release()
{
    if (m_impl->bound) {
        if (m_impl->plain)
            m_impl->plain->release();
        else
            m_impl->fbo->release();
    }
    m_impl->bound = false;
}

} // namespace Orvane3Ds
