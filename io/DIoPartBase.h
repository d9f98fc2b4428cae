#pragma once

#include "io/DIoBase.h"

#include <memory>
#include <vector>

class Mesh3D;

// Reader of one part file (a single mesh, or several for formats that hold a whole build).
//
// read() contract (all readers):
//  - returns the mesh, a Model (std::dynamic_pointer_cast<Model> succeeds), post-processed;
//  - returns null only when the read was cancelled through the progress object;
//  - throws DIoError with an English message saying why when the file cannot be opened or is
//    malformed, truncated or holds no geometry.
class DIoPartBase : public DIoBase
{
  public:
    virtual std::shared_ptr<Mesh3D> read();
    // Every model of the file with the contract of read(); empty only when cancelled. Readers
    // of formats holding several models set each model's base name to its name in the file;
    // the others leave it empty. The default is read() as a list of one.
    virtual std::vector<std::shared_ptr<Mesh3D>> readModels();
    // Does nothing (exporting goes through writeBinaryStl()).
    virtual void write(const std::shared_ptr<Mesh3D> &mesh);
};
