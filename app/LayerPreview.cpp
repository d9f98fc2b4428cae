#include "app/LayerPreview.h"

#include "geometry/IProgressable.h"
#include "geometry/Mesh3D.h"
#include "slicing/DlpSliceManager.h"

#include <QEventLoop>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The island finder gives an island's box, not its part; the box of the part's outline matches
// it to well below a micrometre.
constexpr double kBoxToleranceMm = 0.002;

bool outlineBoxMatches(const Lamellor::SlicePart &part, const Lamellor::Island &island)
{
    if (part.empty() || part.front().empty())
        return false;
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const ClipperLib::IntPoint &p : part.front()) {
        minX = std::min(minX, double(p.X) / 1000.0);
        maxX = std::max(maxX, double(p.X) / 1000.0);
        minY = std::min(minY, double(p.Y) / 1000.0);
        maxY = std::max(maxY, double(p.Y) / 1000.0);
    }
    return std::fabs(minX - island.minX) <= kBoxToleranceMm &&
           std::fabs(maxX - island.maxX) <= kBoxToleranceMm &&
           std::fabs(minY - island.minY) <= kBoxToleranceMm &&
           std::fabs(maxY - island.maxY) <= kBoxToleranceMm;
}

int islandPart(const LayerPreviewLayer &layer, const Lamellor::Island &island,
               const std::vector<int> &taken)
{
    for (int i = 0; i < int(layer.parts.size()); ++i)
        if (std::find(taken.begin(), taken.end(), i) == taken.end() &&
            outlineBoxMatches(layer.parts[size_t(i)], island))
            return i;
    return -1;
}

} // namespace

std::vector<int> LayerPreview::islandsOf(int layer) const
{
    std::vector<int> found;
    const auto first =
        std::lower_bound(islands.begin(), islands.end(), layer,
                         [](const LayerPreviewIsland &i, int l) { return i.island.layer < l; });
    for (auto it = first; it != islands.end() && it->island.layer == layer; ++it)
        found.push_back(int(it - islands.begin()));
    return found;
}

std::vector<std::shared_ptr<Mesh3D>>
snapshotMeshes(const std::vector<std::shared_ptr<Mesh3D>> &meshes)
{
    std::vector<std::shared_ptr<Mesh3D>> copies;
    copies.reserve(meshes.size());
    for (const std::shared_ptr<Mesh3D> &mesh : meshes) {
        if (!mesh)
            continue;
        // The plain Mesh3D part of a model or marker is all the slicer reads.
        auto copy = std::make_shared<Mesh3D>(static_cast<const Mesh3D &>(*mesh));
        if (mesh->sharedShape())
            mesh->buildPlacedShape(*copy);
        copies.push_back(std::move(copy));
    }
    return copies;
}

bool buildLayerPreview(const VxprExportPlan &plan, const PlatformSize &platform,
                       const Lamellor::IslandParams &params, IProgressable *progress,
                       LayerPreview *out, QString *error)
{
    LayerPreview preview;
    preview.platform = platform;
    preview.layerThickness = plan.job.layerThickness;
    if (!plan.ok()) {
        if (error)
            *error = plan.error;
        return false;
    }
    Lamellor::IslandFinder finder(params);
    OrvaneDlp::SliceJob job = plan.job;
    job.layerVisitor = [&finder, &preview](int, double z,
                                           const std::vector<Lamellor::SlicePart> &parts) {
        finder.addLayer(z, parts);
        preview.layers.push_back({z, parts});
    };
    if (!OrvaneDlp::sliceLayers(job, progress, error))
        return false;
    std::vector<int> taken;
    int takenLayer = -1;
    for (const Lamellor::Island &island : finder.islands()) {
        if (island.layer != takenLayer) {
            taken.clear();
            takenLayer = island.layer;
        }
        int part = -1;
        if (island.layer >= 0 && island.layer < int(preview.layers.size()))
            part = islandPart(preview.layers[size_t(island.layer)], island, taken);
        if (part >= 0)
            taken.push_back(part);
        preview.islands.push_back({island, part});
    }
    if (out)
        *out = std::move(preview);
    return true;
}

// ---- the worker run ---------------------------------------------------------------------------

struct LayerPreviewRun::Request {
    VxprExportPlan plan;
    PlatformSize platform;
    Lamellor::IslandParams params;
    IProgressable progress;
    QFuture<void> future;
    std::shared_ptr<LayerPreview> preview = std::make_shared<LayerPreview>();
    bool ok = false;
    QString error;
};

LayerPreviewRun::LayerPreviewRun(QObject *parent) : QObject(parent) {}

LayerPreviewRun::~LayerPreviewRun()
{
    // Earlier requests were cancelled when they were replaced; each still holds its future.
    for (const std::shared_ptr<Request> &request : m_pending) {
        request->progress.setCancel(true);
        request->future.waitForFinished();
    }
}

void LayerPreviewRun::start(const VxprExportPlan &plan, const PlatformSize &platform,
                            const Lamellor::IslandParams &params)
{
    cancel();
    auto request = std::make_shared<Request>();
    request->plan = plan;
    request->platform = platform;
    request->params = params;
    m_request = request;
    m_running = true;
    if (!plan.ok()) {
        request->error = plan.error;
        finish(request);
        return;
    }
    request->plan.job.meshes = snapshotMeshes(plan.job.meshes);
    // The slicer knows a hollowed model by its mesh: each follows its mesh to the copy.
    std::size_t copy = 0;
    for (const std::shared_ptr<Mesh3D> &mesh : plan.job.meshes) {
        if (!mesh)
            continue;
        for (OrvaneDlp::HollowModel &hollowed : request->plan.job.hollowModels)
            if (hollowed.mesh == mesh)
                hollowed.mesh = request->plan.job.meshes[copy];
        ++copy;
    }
    // The worker's reports reach this object's thread by queued calls only; the destructor
    // waits for every worker, so the object outlives them.
    request->progress.setCallback(
        [this, weak = std::weak_ptr<Request>(request)](int percent, const QString &, bool) {
            QMetaObject::invokeMethod(
                this,
                [this, weak, percent] {
                    const auto running = weak.lock();
                    if (running && running == m_request)
                        emit progressChanged(percent);
                },
                Qt::QueuedConnection);
        });
    ++m_slicingRuns;
    m_pending.push_back(request);
    request->future = QtConcurrent::run([this, request] {
        request->ok =
            buildLayerPreview(request->plan, request->platform, request->params, &request->progress,
                              request->preview.get(), &request->error);
        QMetaObject::invokeMethod(
            this, [this, request] { finish(request); }, Qt::QueuedConnection);
    });
}

void LayerPreviewRun::cancel()
{
    if (m_request)
        m_request->progress.setCancel(true);
}

void LayerPreviewRun::finish(const std::shared_ptr<Request> &request)
{
    request->future.waitForFinished();
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), request), m_pending.end());
    if (request != m_request)
        return; // replaced by a newer request
    m_request.reset();
    m_running = false;
    const bool ok = request->ok && !request->progress.isCancelled();
    if (ok)
        m_result = request->preview;
    emit finished(ok,
                  ok ? QString()
                     : (request->error.isEmpty() ? QStringLiteral("Canceled") : request->error));
}

void LayerPreviewRun::waitForFinished()
{
    if (!m_running)
        return;
    QEventLoop loop;
    connect(this, &LayerPreviewRun::finished, &loop, &QEventLoop::quit);
    if (m_running)
        loop.exec();
}
