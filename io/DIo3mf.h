#pragma once

#include "io/DIoPartBase.h"

#include <memory>
#include <vector>

// 3D Manufacturing Format reader (a zip package holding an XML model), read with lib3mf.
//
// Every item of the build becomes one model: an object's mesh, or for an object made of
// components every component's mesh (components nest) put together, each moved by its component
// transforms and then by the build item's transform. An object that only components refer to is
// imported as part of the objects using it, never on its own; an object that two build items name
// is imported twice. Coordinates are converted from the model's unit (micron, millimetre,
// centimetre, inch, foot, metre) to millimetres. Items of the types "support", "surface" and
// "other" are left out: they are not solids to print. Colours, materials, textures, beams and
// slices are ignored. A transform that mirrors reverses the winding of its triangles, so that
// they still face outwards.
//
// The whole file is refused with DIoError, naming the file and the reason, when it is not a zip
// archive, is not a 3MF package or has no model part, when lib3mf rejects the model (an index
// out of range, an object or build item naming a missing object, malformed XML), when a transform
// holds a value that is not a finite number, when a placed coordinate overflows, when an object of
// the build holds no triangles, and when the build holds no solid to import.
class DIo3mf : public DIoPartBase
{
  public:
    // The first model of readModels().
    std::shared_ptr<Mesh3D> read() override;
    // One model per build item in build order, post-processed; the base name of each is the
    // object's name, or "item N" (1-based) when it has none. Empty only when cancelled.
    std::vector<std::shared_ptr<Mesh3D>> readModels() override;
};
