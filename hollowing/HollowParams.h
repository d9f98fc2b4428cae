#pragma once

#include <QString>

#include <vector>

namespace Lamellor
{

constexpr double kDefaultWallMm = 2.0;
constexpr double kMinWallMm = 0.5;
constexpr double kMaxWallMm = 10.0;
constexpr double kDefaultHoleDiameterMm = 3.0;
constexpr double kMinHoleDiameterMm = 0.5;
constexpr double kMaxHoleDiameterMm = 20.0;

// A drain hole: a cylinder that enters the model where its axis meets the outer surface and runs
// through the wall into the cavity. Coordinates in millimetres, in the scene's frame.
struct DrainHole {
    // Where the hole meets the outer surface.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Direction from the surface into the model; need not be of unit length. A zero vector
    // means straight up (a hole from below).
    double ax = 0.0;
    double ay = 0.0;
    double az = 1.0;
    double diameterMm = kDefaultHoleDiameterMm;
    // How far the hole runs into the model from its point. 0: through the wall until it reaches
    // 1 mm into the cavity its axis meets (the wall thickness plus 1 mm when it meets none).
    double depthMm = 0.0;

    bool operator==(const DrainHole &o) const
    {
        return x == o.x && y == o.y && z == o.z && ax == o.ax && ay == o.ay && az == o.az &&
               diameterMm == o.diameterMm && depthMm == o.depthMm;
    }
    bool operator!=(const DrainHole &o) const { return !(*this == o); }
};

// How one model is hollowed. Disabled, the model prints solid and its holes are not cut.
struct HollowParams {
    bool enabled = false;
    // Walls, floor and roof are at least this thick (mm) wherever the model is thicker than
    // twice this; thinner parts stay solid.
    double wallMm = kDefaultWallMm;
    // An open floor lets the cavity run out through the model's lowest layer.
    bool openFloor = false;
    // Adds two holes from below at the lowest points of each cavity that no hole reaches.
    bool autoHoles = false;
    std::vector<DrainHole> holes;

    bool operator==(const HollowParams &o) const
    {
        return enabled == o.enabled && wallMm == o.wallMm && openFloor == o.openFloor &&
               autoHoles == o.autoHoles && holes == o.holes;
    }
    bool operator!=(const HollowParams &o) const { return !(*this == o); }
};

// Checks the values a user can give: the wall thickness within 0.5 to 10 mm, hole diameters
// within 0.5 to 20 mm, finite coordinates, depths of 0 or more. False with the reason in *error.
bool checkWallThickness(double wallMm, QString *error);
bool checkHoleDiameter(double diameterMm, QString *error);
bool checkHollowParams(const HollowParams &params, QString *error);

} // namespace Lamellor
