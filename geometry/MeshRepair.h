#pragma once

class Mesh3D;

// What repairMesh() changed. All zero for a clean, closed, consistently wound mesh.
struct MeshRepairReport {
    int degenerate = 0;  // faces dropped: two corners at one place, or no area
    int duplicates = 0;  // faces dropped: a repeat of another face (any corner first)
    int flipped = 0;     // faces turned over to agree with their shell, or with the outside
    int holesClosed = 0; // small holes in a shell closed with new faces

    bool any() const { return degenerate || duplicates || flipped || holesClosed; }
};

struct MeshRepairParams {
    // Holes bounded by at most this many edges are closed; larger openings are left, as they
    // are more likely meant (a model that is open on purpose) than damage.
    int maxHoleEdges = 256;
};

// Mends the faults scanners and exporters leave in triangle meshes, in place:
// - corners at the same position become one vertex for the analysis (the mesh keeps its own
//   vertex layout where nothing changes);
// - faces with two corners at one place or with no area are dropped, and so are repeats of a
//   face with the same winding (an opposite winding stays: it is the wall between two bodies);
// - the faces of each shell (faces joined across edges shared by exactly two faces) are turned
//   to agree with the majority of that shell;
// - holes of up to maxHoleEdges edges are closed by a fan around their centre;
// - a shell that faces inward although no other shell holds it is turned outward, and a shell
//   that is another one's exact copy turned inside out is dropped (as a duplicate).
// When anything changed, the mesh is rebuilt as a triangle soup with bounds, face normals and
// centroid computed again. Runs on any thread; the mesh must not be shared meanwhile.
MeshRepairReport repairMesh(Mesh3D &mesh, const MeshRepairParams &params = {});
