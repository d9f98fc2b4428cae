#pragma once

#include "slicing/PolygonSteps.h"

#include <vector>

namespace Lamellor
{

struct IslandRegion;

// Islands: regions of a layer that stand on nothing in the layer below. Resin cured there sticks
// to the vat instead of the part. A region is one part of a layer (an outline with its holes);
// it is an island when its overlap with every region of the layer below is at most
// overlapToleranceMm2 (regions that only touch along an edge or at a corner do not hold each
// other). The first layer stands on the platform and never has islands. A region of an island
// layer still holds what lies above it, whatever its size: only the report leaves small ones out.

struct IslandParams {
    // Islands smaller than this (mm^2) are not reported.
    double minAreaMm2 = 0.05;
    // An overlap of at most this area (mm^2) with the layer below does not hold a region.
    double overlapToleranceMm2 = 0.001;
};

struct Island {
    int layer = 0;
    double z = 0.0;       // mm, the height of the layer
    double x = 0.0;       // mm, centroid of the region (holes taken out)
    double y = 0.0;       // mm
    double areaMm2 = 0.0; // outline less holes
    double minX = 0.0;    // mm, bounding box of the outline
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

// Finds islands layer by layer while the layers stream past (an export, a package read from
// disk); it keeps only the layer before. Layers must come in order, bottom first.
class IslandFinder
{
  public:
    explicit IslandFinder(const IslandParams &params = IslandParams());
    ~IslandFinder();
    IslandFinder(const IslandFinder &) = delete;
    IslandFinder &operator=(const IslandFinder &) = delete;

    // Checks the next layer (its parts in micrometres, as the slicer makes them; empty when the
    // layer holds nothing) against the one before and records its islands. zMm is reported.
    void addLayer(double zMm, const std::vector<SlicePart> &parts);

    // Islands found so far, in layer order, within a layer in the order of the parts.
    const std::vector<Island> &islands() const { return m_islands; }
    // Layers added so far.
    int layers() const { return m_layers; }

  private:
    IslandParams m_params;
    std::vector<Island> m_islands;
    std::vector<IslandRegion> m_below; // sorted by the left of their boxes
    std::vector<IslandRegion> m_current;
    int m_layers = 0;
};

// All islands of the layers (bottom first); zMm[i] is the height of layer i (mm), or i is used
// when zMm is shorter.
std::vector<Island> findIslands(const std::vector<std::vector<SlicePart>> &layers,
                                const std::vector<double> &zMm,
                                const IslandParams &params = IslandParams());

} // namespace Lamellor
