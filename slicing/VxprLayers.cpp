#include "slicing/VxprLayers.h"

#include "slicing/VxprLayout.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace OrvaneDlp
{

namespace
{

// Coordinates stay well inside the range Clipper handles with 64-bit products.
constexpr double kMaxCoordinateMm = 1.0e6;

float floatAt(const char *bytes)
{
    const uint32_t bits = qFromLittleEndian<uint32_t>(bytes);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

bool failWith(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool readVxprLayers(QIODevice &device, const LayerVisitor &visit, VxprInfo *info, QString *error)
{
    VxprInfo header;
    if (!readVxprInfo(device, &header, error))
        return false;
    if (info)
        *info = header;
    if (!device.seek(VxprLayout::kFirstLayerOffset))
        return failWith(error, QStringLiteral("Cannot seek to the layer records"));

    // The walk above checked every count against the size; a short read now means the file
    // changed underneath.
    const QString cut = QStringLiteral("Truncated package: layer %1 is cut");
    std::vector<char> bytes;
    ClipperLib::Paths paths;
    std::vector<Lamellor::SlicePart> parts;
    for (int layer = 0; layer < header.layerRecords; ++layer) {
        char head[8];
        if (device.read(head, 8) != 8)
            return failWith(error, cut.arg(layer));
        const float z = floatAt(head);
        const int32_t pathCount = qFromLittleEndian<int32_t>(head + 4);
        paths.assign(size_t(pathCount), ClipperLib::Path());
        for (ClipperLib::Path &path : paths) {
            char countBytes[4];
            if (device.read(countBytes, 4) != 4)
                return failWith(error, cut.arg(layer));
            const int32_t points = qFromLittleEndian<int32_t>(countBytes);
            bytes.resize(size_t(points) * 8);
            if (device.read(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                return failWith(error, cut.arg(layer));
            path.reserve(size_t(points));
            for (int32_t i = 0; i < points; ++i) {
                const double x = floatAt(bytes.data() + 8 * i);
                const double y = floatAt(bytes.data() + 8 * i + 4);
                if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxCoordinateMm ||
                    std::fabs(y) > kMaxCoordinateMm)
                    return failWith(error, QStringLiteral("Malformed package: layer %1 holds a "
                                                          "point that is not a usable coordinate")
                                               .arg(layer));
                path.emplace_back(ClipperLib::cInt(std::llround(x * 1000.0)),
                                  ClipperLib::cInt(std::llround(y * 1000.0)));
            }
        }
        parts.clear();
        Lamellor::unionIntoParts(paths, parts);
        if (visit)
            visit(layer, double(z), parts);
    }
    return true;
}

bool readVxprLayers(const QString &path, const LayerVisitor &visit, VxprInfo *info, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return readVxprLayers(file, visit, info, error);
}

} // namespace OrvaneDlp
