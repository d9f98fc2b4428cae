#pragma once

#include "hollowing/HollowParams.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The hollowing block of a project: an optional block after the name block, which readers that
// do not know it never reach. Layout (little-endian): the tag "HLLW", an int32 length of the
// payload, then the payload: int32 format (1), int32 model count (the project's), and per model
// a flags byte (1 enabled, 2 open floor, 4 automatic holes), the wall thickness as a float64, an
// int32 hole count and per hole eight float64: x, y, z, axis x, y, z, diameter, depth (mm).
// A project without hollowing has no block.
namespace Vxpj
{

inline const QByteArray &hollowTag()
{
    static const QByteArray tag("HLLW");
    return tag;
}
constexpr std::int32_t HollowFormat = 1;

// True when one of the models is hollowed or holds holes.
bool needsHollowBlock(const std::vector<Lamellor::HollowParams> &models);

// The payload for the models, in project order.
QByteArray encodeHollowBlock(const std::vector<Lamellor::HollowParams> &models);

// Reads a payload for modelCount models into *models. A payload of a later format is left alone
// (*models empty, true). False with the reason in *error when the payload is cut, holds more
// than it says, names another model count or a value out of range.
bool decodeHollowBlock(const QByteArray &payload, std::size_t modelCount,
                       std::vector<Lamellor::HollowParams> *models, QString *error);

} // namespace Vxpj
