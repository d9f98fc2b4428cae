#pragma once

#include "slicing/SliceJob.h"
#include "slicing/VxprInfo.h"

#include <QString>

class QIODevice;

namespace OrvaneDlp
{

// Reads the layer records of a .vxpr work package back into parts.
//
// The whole package is checked first (see readVxprInfo: a file that is cut, states counts that
// run past its end, or holds more records than its header states is refused before any layer
// is handed out). Then each record goes to visit, bottom first: its index, the height it
// stores (mm) and its parts in micrometres. A record stores loose paths in millimetres,
// outlines counter-clockwise and holes clockwise; they are united again (non-zero fill) and
// grouped into parts, an outline followed by its holes. A coordinate that is not finite or lies
// beyond 1,000,000 mm is refused. Returns false with a message in *error; *info, when given,
// receives the header.
bool readVxprLayers(QIODevice &device, const LayerVisitor &visit, VxprInfo *info, QString *error);
bool readVxprLayers(const QString &path, const LayerVisitor &visit, VxprInfo *info, QString *error);

} // namespace OrvaneDlp
