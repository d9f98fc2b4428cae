// Feeds arbitrary bytes to the work-package readers (--info and --islands of a .vxpr). Any input
// must either be read, with no more complete records than the header states, or be refused with
// a message; crashes, sanitizer reports and huge allocations are findings.
#include "slicing/IslandCheck.h"
#include "slicing/VxprInfo.h"
#include "slicing/VxprLayers.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    OrvaneDlp::VxprInfo info;
    QString error;
    if (OrvaneDlp::readVxprInfo(buffer, &info, &error)) {
        if (info.layerRecords < 0 || info.layerRecords > info.layerCount)
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap();
    }

    // The layer reader refuses what the header reader refuses (and coordinates it cannot use),
    // and hands out every record of what it reads.
    buffer.seek(0);
    Lamellor::IslandFinder finder;
    QString layersError;
    const bool layersRead = OrvaneDlp::readVxprLayers(
        buffer,
        [&finder](int, double z, const std::vector<Lamellor::SlicePart> &parts) {
            finder.addLayer(z, parts);
        },
        nullptr, &layersError);
    if ((layersRead && !error.isEmpty()) || (!layersRead && layersError.isEmpty()))
        __builtin_trap();
    if (layersRead && finder.layers() != info.layerRecords)
        __builtin_trap();
    return 0;
}
