#pragma once

#include "app/AppServices.h"

namespace Orvane3Ds
{

// The command line's GL services (snapshots and work-package previews) backed by the renderer.
RenderServices headlessRenderServices();

} // namespace Orvane3Ds
