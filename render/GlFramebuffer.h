#pragma once

// A colour + depth framebuffer object made with plain GL calls, for contexts Qt does not know
// (the headless context). No GL header here: QtGlBridge.cpp, which includes Qt's GL headers,
// holds one.
namespace Orvane3Ds
{

class GlFramebuffer
{
  public:
    // Needs a current context; isValid() tells whether the driver completed the framebuffer.
    GlFramebuffer(int width, int height);
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer &) = delete;
    GlFramebuffer &operator=(const GlFramebuffer &) = delete;

    bool isValid() const { return m_valid; }
    // Binds it for drawing and reading; release() binds again what was bound before.
    bool bind();
    void release();

  private:
    unsigned int m_framebuffer = 0;
    unsigned int m_colour = 0;
    unsigned int m_depth = 0;
    int m_previous = 0;
    bool m_valid = false;
    bool m_bound = false;
};

} // namespace Orvane3Ds
