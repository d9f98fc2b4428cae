#pragma once

#include "app/VxprExport.h"
#include "geometry/PlatformSize.h"
#include "slicing/IslandCheck.h"
#include "slicing/PolygonSteps.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class IProgressable;
class Mesh3D;

// The layers of a scene as the export slices them, kept in memory for the layer preview: every
// layer's parts and the islands among them. Built once per request; looking at another layer
// reads what is kept here and slices nothing.

struct LayerPreviewLayer {
    double zMm = 0.0;
    // The layer's parts in micrometres, as the slicer made them: an outline, then its holes.
    std::vector<Lamellor::SlicePart> parts;
};

struct LayerPreviewIsland {
    Lamellor::Island island;
    // The part of layer island.layer that is the island; -1 when no part matches its box (the
    // preview then marks the box alone).
    int part = -1;
};

struct LayerPreview {
    // The platform the scene was sliced for, in millimetres (x spans [-x/2, x/2], y likewise).
    PlatformSize platform;
    QString layerThickness;
    std::vector<LayerPreviewLayer> layers;
    // In layer order.
    std::vector<LayerPreviewIsland> islands;

    // Indices into islands of the islands of one layer.
    std::vector<int> islandsOf(int layer) const;
};

// Copies the meshes of a job so that a worker can slice them while the user goes on editing
// the scene: meshes that draw a shared shape (points, hand-placed rods and balls) become plain
// meshes holding their placed triangles. Interface thread.
std::vector<std::shared_ptr<Mesh3D>>
snapshotMeshes(const std::vector<std::shared_ptr<Mesh3D>> &meshes);

// Slices plan's job in memory as the export would (see findPlanIslands) and keeps every layer
// and the islands of at least params.minAreaMm2. Runs on the calling thread; progress may be
// null, and when given the run reports under it and stops once it is cancelled. False with the
// reason in *error (also for a refused plan, "Canceled" after a cancel).
bool buildLayerPreview(const VxprExportPlan &plan, const PlatformSize &platform,
                       const Lamellor::IslandParams &params, IProgressable *progress,
                       LayerPreview *out, QString *error);

// Runs buildLayerPreview() on a worker thread, one request at a time: a new request cancels the
// one still running, whose outcome is then dropped. Progress and the outcome arrive on the
// thread that owns this object, as signals. The destructor cancels a running request and waits
// for it.
class LayerPreviewRun : public QObject
{
    Q_OBJECT
  public:
    explicit LayerPreviewRun(QObject *parent = nullptr);
    ~LayerPreviewRun() override;

    // Starts slicing plan for platform. The plan's meshes are copied first (snapshotMeshes), so
    // the scene may change while the run goes on. A refused plan ends at once: finished(false)
    // is emitted before this returns.
    void start(const VxprExportPlan &plan, const PlatformSize &platform,
               const Lamellor::IslandParams &params = Lamellor::IslandParams());
    void cancel();
    bool isRunning() const { return m_running; }

    // The outcome of the last request that finished well; null before one has.
    std::shared_ptr<const LayerPreview> result() const { return m_result; }
    // Slicing runs started so far (a refused plan starts none).
    int slicingRuns() const { return m_slicingRuns; }

    // Blocks, answering events, until no request runs (tests, shutdown).
    void waitForFinished();

  signals:
    // percent 0..100 of the running request.
    void progressChanged(int percent);
    // A request ended: ok when result() now holds its preview, else error says why ("Canceled"
    // after cancel()).
    void finished(bool ok, const QString &error);

  private:
    struct Request;
    void finish(const std::shared_ptr<Request> &request);

    // The request whose outcome counts; null when none runs.
    std::shared_ptr<Request> m_request;
    // Every request whose worker may still run, the current one included.
    std::vector<std::shared_ptr<Request>> m_pending;
    std::shared_ptr<const LayerPreview> m_result;
    bool m_running = false;
    int m_slicingRuns = 0;
};
