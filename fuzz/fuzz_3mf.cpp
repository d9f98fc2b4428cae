#include "io/DIo3mf.h"
#include "io/DIoError.h"

#include "geometry/Mesh3D.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

// Any input must either load into models whose faces all name existing vertices and whose
// coordinates are finite, or be rejected with DIoError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    DIo3mf reader;
    reader.setData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    try {
        for (const auto &mesh : reader.readModels()) {
            if (!mesh || mesh->faces().empty() || !mesh->hasValidFaces())
                __builtin_trap();
            for (const Point3f &p : mesh->vertices())
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    __builtin_trap();
        }
    } catch (const DIoError &) {
    }
    return 0;
}
