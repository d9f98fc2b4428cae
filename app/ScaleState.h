#pragma once

#include "geometry/Vec3.h"

class Model;

// The scale panel's model: what the panel shows of the selected model and the factors typed.
// Sizes are measured along the model's own axes (the axes it was imported in, turned with it),
// so a turn changes none of them. The factors shown are relative to the size the model had when
// the current edit began (`base`): 1 at rest, and a typed factor scales the model's current size.
struct ScaleState {
    bool locked = true;  // proportional scaling
    Vec3f reference{};   // the model's stored size (its size as imported)
    Vec3f current{};     // its size now, along its own axes
    Vec3f base{};        // its size when the current edit began; the factors shown are of it
    double volume = 0.0; // mm^3
    bool reload = false; // next refresh derives the reference from current / factors
    Vec3f factors{1.0f, 1.0f, 1.0f}; // current / reference: the model's scale since import

    // Bounds recomputed; current = base = the size along the model's own axes, reference =
    // stored size, volume, factors = stored scale, reload = the model's layout-rotated flag (a
    // stored size from before a turn by the layout, in a project, is stale).
    void readModel(Model &model);
    // Stores reference size and factors into the model's size and scale.
    void writeModel(Model &model) const;
    // The factor shown for an axis: current / base (1 while the base is unknown).
    float shownFactor(int axis) const;
};
