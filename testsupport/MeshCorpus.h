#pragma once

#include "testsupport/TestFiles.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Meshes made in code for the tests that check slicing, repair and islands against independent
// figures: closed solids of the kinds CAD programs and scanners export, and the ways real files
// break them.
namespace testsupport
{

using Profile = std::vector<std::pair<double, double>>; // (radius, z) in mm

// Turns a profile about the vertical axis through (cx, cy). The profile runs from the axis at
// the bottom, outward and up, back to the axis at the top; the solid is wound outward.
std::vector<Triangle> revolve(const Profile &profile, int segments, double cx, double cy);

// A puck of radius r and height h whose top edge is rounded with radius f, in fine steps, so
// that rings of vertices lie a few micrometres apart in z near the top.
std::vector<Triangle> filletedPuck(double cx, double cy, double r, double h, double f,
                                   int filletSteps, int segments);
// A stepped tower whose horizontal faces lie on the given heights (mm).
std::vector<Triangle> steppedTower(double cx, double cy, const std::vector<double> &stepZ,
                                   double r0, double dr, int segments);
// A cup: outer radius r, wall t, bottom b thick, height h, flat rim.
std::vector<Triangle> cup(double cx, double cy, double r, double t, double b, double h,
                          int segments);
// A w x d x h plate with a round hole of radius rh through its middle, triangulated as CAD
// programs do: long slivers between the outline and the hole, tall wall faces.
std::vector<Triangle> plateWithHole(double x0, double y0, double w, double d, double h, double rh,
                                    int segments);
// An icosphere of the given subdivision level; `bump` displaces vertices radially by a smooth
// deterministic pattern (a scan-like blob).
std::vector<Triangle> blob(double cx, double cy, double cz, double r, int level, double bump);
// A box whose six sides are each split into an n x n grid of coplanar faces.
std::vector<Triangle> gridBox(double x0, double y0, double z0, double x1, double y1, double z1,
                              int n);

// Turns the triangles by ax, ay, az degrees (about x, then y, then z) about their box centre,
// then moves them so that their lowest point lies at z = lift.
std::vector<Triangle> turned(const std::vector<Triangle> &triangles, double ax, double ay,
                             double az, double lift);
std::vector<Triangle> moved(const std::vector<Triangle> &triangles, double dx, double dy,
                            double dz);
std::vector<Triangle> joined(std::vector<Triangle> a, const std::vector<Triangle> &b);

// Ways meshes break.
// Vertex clustering: every corner snaps to the mean of the corners in its cubic cell of the
// given size; faces that collapse are dropped. Leaves non-manifold edges, holes and folds.
std::vector<Triangle> clusterDecimated(const std::vector<Triangle> &triangles, double cell);
// Reverses every k-th face (starting at `first`).
std::vector<Triangle> flippedEvery(std::vector<Triangle> triangles, int k, int first = 0);
// Removes the faces whose centroid lies within radius of the point.
std::vector<Triangle> withHole(const std::vector<Triangle> &triangles, double x, double y, double z,
                               double radius);
// The triangles reversed.
std::vector<Triangle> inverted(std::vector<Triangle> triangles);

// The signed area (mm^2) of the cross-section at height z (mm), from the cut segments alone:
// each face cut by the plane gives a segment oriented by the face's own winding, and the area
// is half the sum of the cross products of their ends. No loop is chained. A corner exactly at
// z counts as above the plane. Exact for a closed, consistently wound mesh.
// With `onMicronGrid`, corners are first put on the whole-micrometre grid the slicer works on
// (times 1000, truncated toward zero), so that the figure is that of the mesh the slicer sees.
double sectionArea(const std::vector<Triangle> &triangles, double z, bool onMicronGrid = false);

// A named mesh of a corpus.
struct NamedMesh {
    std::string name;
    std::vector<Triangle> triangles;
};

// Closed, consistently wound solids of CAD and scan kinds placed on the platform.
std::vector<NamedMesh> closedCorpus();

} // namespace testsupport
