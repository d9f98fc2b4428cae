#include "render/GlHeaders.h"

#include "render/GlFramebuffer.h"

namespace Orvane3Ds
{

GlFramebuffer::GlFramebuffer(int width, int height)
{
    if (!glGenFramebuffers || !glGenRenderbuffers || width <= 0 || height <= 0)
        return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              m_depth);
    m_valid = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

GlFramebuffer::~GlFramebuffer()
{
    release();
    if (m_depth)
        glDeleteRenderbuffers(1, &m_depth);
    if (m_colour)
        glDeleteRenderbuffers(1, &m_colour);
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
}

bool GlFramebuffer::bind()
{
    if (!m_valid)
        return false;
    if (!m_bound) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        m_previous = previous;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // A context without a default framebuffer reads and draws nowhere until told.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    m_bound = true;
    return true;
}

void GlFramebuffer::release()
{
    if (!m_bound)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_previous));
    m_bound = false;
}

} // namespace Orvane3Ds
