#include "render/HeadlessGlContext.h"

namespace Orvane3Ds
{

// Windows always has a desktop to make a GL context on, so the command line renders through
// Qt's context there and never asks for this one.
struct HeadlessGlContext::Impl {
};

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

HeadlessGlContext::~HeadlessGlContext() = default;

std::unique_ptr<HeadlessGlContext> HeadlessGlContext::create(QString *error)
{
    if (error)
        *error = QStringLiteral("no off-screen OpenGL without a desktop on this system");
    return nullptr;
}

} // namespace Orvane3Ds
