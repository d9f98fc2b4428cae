#include "hollowing/HollowParams.h"

#include <cmath>

namespace Lamellor
{

namespace
{

bool refuse(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool checkWallThickness(double wallMm, QString *error)
{
    if (!std::isfinite(wallMm) || wallMm < kMinWallMm || wallMm > kMaxWallMm)
        return refuse(
            error, QStringLiteral("The wall thickness %1 mm is outside 0.5 to 10 mm").arg(wallMm));
    return true;
}

bool checkHoleDiameter(double diameterMm, QString *error)
{
    if (!std::isfinite(diameterMm) || diameterMm < kMinHoleDiameterMm ||
        diameterMm > kMaxHoleDiameterMm)
        return refuse(error, QStringLiteral("The drain hole diameter %1 mm is outside 0.5 to 20 mm")
                                 .arg(diameterMm));
    return true;
}

bool checkHollowParams(const HollowParams &params, QString *error)
{
    if (!checkWallThickness(params.wallMm, error))
        return false;
    for (const DrainHole &h : params.holes) {
        if (!checkHoleDiameter(h.diameterMm, error))
            return false;
        const double values[] = {h.x, h.y, h.z, h.ax, h.ay, h.az, h.depthMm};
        for (double v : values)
            if (!std::isfinite(v) || std::fabs(v) > 1.0e6)
                return refuse(error, QStringLiteral("A drain hole holds a number that is not a "
                                                    "usable coordinate"));
        if (h.depthMm < 0.0)
            return refuse(error, QStringLiteral("A drain hole depth is below 0 mm"));
    }
    return true;
}

} // namespace Lamellor
