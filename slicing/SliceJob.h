#pragma once

#include "slicing/PolygonSteps.h"

#include "hollowing/Hollowing.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Mesh3D;

namespace OrvaneDlp
{

// Sees each layer of a slicing run on the slicing thread, bottom first, as it is written: its
// index, its height (mm) and its parts in micrometres (an outline, then its holes), the mesh
// outlines and the SLC contours of that layer together.
using LayerVisitor =
    std::function<void(int layer, double zMm, const std::vector<Lamellor::SlicePart> &parts)>;

// One model of a job printed as a shell (see Lamellor::hollowLayers).
struct HollowModel {
    // The model's mesh; must also be listed in SliceJob::meshes. Its supports are not hollowed.
    std::shared_ptr<Mesh3D> mesh;
    QString name;
    Lamellor::HollowParams params;
};

// What hollowing one model gave: its volumes, its cavities (and whether a hole reaches each) and
// the holes cut, automatic ones included.
struct HollowReport {
    QString name;
    double solidVolumeMm3 = 0.0;
    double hollowVolumeMm3 = 0.0;
    std::vector<Lamellor::Cavity> cavities;
    std::vector<Lamellor::DrainHole> holes;

    int trappedCount() const;
};

// Everything one work-package export needs, gathered by the caller on the interface thread.
struct SliceJob {
    // The meshes to print in scene order: models, their generated supports and manual supports
    // (source kind 0) and SLC contour models (source kind 1). Other kinds are ignored. The
    // meshes must not change while the export runs.
    std::vector<std::shared_ptr<Mesh3D>> meshes;
    // Layer thickness in millimetres as text ("0.05"); sets LayerThickness0 and LayerThicknessX.
    QString layerThickness = QStringLiteral("0.05");
    // Preview pictures front, top, left: raw 256 x 256 RGB bytes, top row first. Shorter data
    // (or none) leaves the rest of the slot zero; longer data is cut to the slot.
    QByteArray previewFront;
    QByteArray previewTop;
    QByteArray previewLeft;
    // Worker threads for slicing; 0 uses all cores. The package bytes do not depend on it.
    int threadCount = 0;
    // On cancel the previous target file is kept by default. With this flag the layers written
    // so far are kept as a valid but shorter package instead (the header still gives the
    // planned layer count).
    bool keepPartialOnCancel = false;
    // Refuse, before the target is touched, a job whose package would hold no layer (no
    // printable mesh, SLC models without usable layers). Off: such a job writes a header-only
    // package.
    bool refuseEmpty = false;
    // Optional: sees every layer written (see LayerVisitor). Unset, the layers are not kept.
    LayerVisitor layerVisitor;
    // Models printed hollow. Each is sliced on its own, hollowed, and its shell united with the
    // rest of the layer (supports, other models).
    std::vector<HollowModel> hollowModels;
    // Optional: receives the report of each hollowed model, in the order of hollowModels, on the
    // slicing thread before the first layer is written.
    std::function<void(const HollowReport &)> hollowVisitor;
};

} // namespace OrvaneDlp
