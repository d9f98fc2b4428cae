#pragma once

#include "supports/MeshQuery.h"

#include "geometry/SupportParameters.h"

#include <QString>

#include <functional>
#include <vector>

class IProgressable;
class Model;

struct SupportJobResult {
    bool ok = false;
    QString error;        // why nothing was generated (parameters refused, cancelled)
    int overhangs = 0;    // points found
    int supportParts = 0; // meshes of the generated support
    int islandPoints = 0; // points added under islands the overhangs left unsupported
    int islandsLeft = -1; // islands still there when the job ended; -1 when none was looked for
};

// A region of a layer that stands on nothing in the layer below (an island): its centroid and
// its box in mm, at the height of its layer, and its area.
struct IslandSpot {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    double areaMm2 = 0.0;
};

// Slices the model as it would print now (with its points and supports) and lists its islands
// of at least the reported size. False when it could not run. Supplied by a caller that can
// slice; the supports library itself does not.
using IslandProbe = std::function<bool(const Model &model, std::vector<IslandSpot> &islands)>;

// Adds a point under each island of the model that lies on the model (the underside found a
// little below and above the island's layer, at its centroid or, for a region around a hole,
// inside its box) and generates the supports again, until no island is left, none can be
// supported, or maxRounds rounds were made. Islands of the supports themselves are counted,
// not mended. Fills result.islandPoints and result.islandsLeft; a failed generation sets
// result.ok false with the error.
void supportIslands(Model &model, const SupportParameters &params, const IslandProbe &probe,
                    IProgressable *progress, QueryMode mode, SupportJobResult &result,
                    int maxRounds = 4);

// Moves the model vertically so that its lowest point lies at `height` (mm). Only z changes, so
// the kept virtual column grid survives. Its points, supports and hand-placed rods go with it,
// except rod ends standing on the platform: they stay at z 0 and their rods stretch.
void liftModelToHeight(Model &model, float height);

// What the support generate job does for one mesh model: stores `params` in the model, lifts it
// to params.supportHeight unless params.hasSupports, finds its overhangs and generates its
// supports (method A or B, as params say). Progress and cancellation through `progress` (may be
// null). Parameters that cannot be used (a support diameter of 0, a gap of 0, an unknown method)
// are refused before the model is touched. With a probe, islands the overhangs left are supported
// too (supportIslands()).
SupportJobResult generateSupportsForModel(Model &model, const SupportParameters &params,
                                          IProgressable *progress,
                                          QueryMode mode = QueryMode::Indexed,
                                          const IslandProbe &probe = IslandProbe());

// Generates the supports of a model read from a project again: from its stored overhang points
// and its stored support parameters, leaving the model where it is (it was saved already lifted)
// and its points as they are (hand edits included). A model without overhang points gets no
// supports. Refused parameters and cancel come back as an error, the model untouched.
SupportJobResult regenerateSupportsForModel(Model &model, IProgressable *progress,
                                            QueryMode mode = QueryMode::Indexed);
