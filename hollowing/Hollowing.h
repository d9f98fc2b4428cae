#pragma once

#include "hollowing/HollowParams.h"

#include <polyclipping/clipper.hpp>

#include <atomic>
#include <functional>
#include <vector>

namespace Lamellor
{

// Hollowing in the slice domain: the layers of one model in, its shell out.
//
// A layer is given as its whole section in micrometres: closed paths under the non-zero rule,
// outlines counter-clockwise and holes clockwise (as Clipper's union returns them). Layer i lies
// at z0 + i * step. The cavity is the solid eroded by a ball of the wall thickness t: at each
// layer, the intersection over the layers within +-t of their sections offset inwards by
// sqrt(t^2 - dz^2). Layers are grouped by their distance into bands; a band is offset by the
// largest distance of its layers, so the walls only ever come out a little thicker than t on
// slopes (by at most the band tolerance), never thinner. Where the model is thinner than 2t the
// erosion leaves nothing and the model stays solid. Offsets round outwards by their arc
// tolerance, so no wall is thinner than t by rounding either.

struct HollowRunOptions {
    // Worker threads; 0 uses all cores.
    int threads = 0;
    // Polled between layers; a set flag ends the run with HollowResult::cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // Called on the calling thread with the work done so far and the whole.
    std::function<void(int done, int total)> progress;
    // How much thicker than t a sloped wall may come out (mm); 0 or less: 10 % of t.
    double bandToleranceMm = 0.0;
};

// A cavity: cavity layers connected in 3D (regions of neighbouring layers that overlap).
struct Cavity {
    int firstLayer = 0;
    int lastLayer = 0;
    double volumeMm3 = 0.0;
    // The centre of the box of its lowest region (mm).
    double lowX = 0.0;
    double lowY = 0.0;
    double lowZ = 0.0;
    // True when a drain hole reaches it (or it opens through an open floor).
    bool drained = false;
};

struct HollowResult {
    // Per layer: the section less the cavity and the holes (what prints).
    std::vector<ClipperLib::Paths> shells;
    // Per layer: the cavity (before the holes are cut).
    std::vector<ClipperLib::Paths> cavities;
    std::vector<Cavity> cavityList;
    // The holes cut: the given ones, then the automatic ones, with their depths resolved.
    std::vector<DrainHole> holes;
    double solidVolumeMm3 = 0.0;
    double hollowVolumeMm3 = 0.0;
    bool cancelled = false;

    // Cavities that no hole reaches.
    int trappedCount() const;
};

// The cavity of every layer (see above); empty paths where the layer stays solid. With
// openFloor the layers below the lowest one are taken to be like it, so the cavity runs out
// through the bottom. Returns an empty vector when cancelled.
std::vector<ClipperLib::Paths> erodeLayers(const std::vector<ClipperLib::Paths> &sections,
                                           double stepMm, double wallMm, bool openFloor,
                                           const HollowRunOptions &options = HollowRunOptions());

// The section of a hole's cylinder (its circle drawn as a circumscribed 32-gon, so the hole is
// never narrower than its diameter) by the plane at zMm, in micrometres; empty when the plane
// misses it. The cylinder runs from half its diameter plus 0.5 mm outside the surface point to
// depthMm into the model.
ClipperLib::Path drainHoleSection(const DrainHole &hole, double depthMm, double zMm);

// Hollows the layers of one model as params say, cuts its holes (resolving automatic depths and
// adding the automatic holes), finds the cavities and whether a hole reaches each, and sums the
// volumes. Disabled params give the sections back as shells with no cavity.
HollowResult hollowLayers(const std::vector<ClipperLib::Paths> &sections, double z0Mm,
                          double stepMm, const HollowParams &params,
                          const HollowRunOptions &options = HollowRunOptions());

// Splits a layer's paths into parts: an outline followed by its holes.
std::vector<ClipperLib::Paths> splitIntoParts(const ClipperLib::Paths &paths);

// Net area (mm^2) of paths under the non-zero rule with Clipper's orientation.
double pathsAreaMm2(const ClipperLib::Paths &paths);

} // namespace Lamellor
