#include "app/VxprExport.h"

#include "geometry/DModelOperator.h"
#include "geometry/DScene.h"
#include "geometry/Mesh3D.h"
#include "geometry/Model.h"
#include "slicing/DlpSliceManager.h"
#include "slicing/IslandCheck.h"

#include <cmath>

namespace
{

// The package stores thicknesses and heights in millimetres, the slice engine steps in whole
// micrometres: a thickness between two micrometres would be cut without a word.
constexpr double kMaxThicknessMm = 10.0;

} // namespace

bool checkLayerThickness(const QString &thickness, QString *error)
{
    bool ok = false;
    // QString::toDouble reads "." as the decimal point whatever the locale says.
    const double mm = thickness.trimmed().toDouble(&ok);
    QString reason;
    if (!ok || !std::isfinite(mm))
        reason = QStringLiteral("The layer thickness \"%1\" is not a number").arg(thickness);
    else if (!(mm > 0.0))
        reason =
            QStringLiteral("The layer thickness \"%1\" is not a positive number").arg(thickness);
    else if (mm > kMaxThicknessMm)
        reason = QStringLiteral("The layer thickness \"%1\" is above the largest allowed, 10 mm")
                     .arg(thickness);
    else {
        const double microns = mm * 1000.0;
        const double whole = std::round(microns);
        if (whole < 1.0)
            reason = QStringLiteral("The layer thickness \"%1\" is below the smallest the work "
                                    "package can hold, 0.001 mm")
                         .arg(thickness);
        else if (std::fabs(microns - whole) > 1e-6 * whole)
            reason = QStringLiteral("The layer thickness \"%1\" is not a whole number of "
                                    "micrometres (the work package steps in 0.001 mm)")
                         .arg(thickness);
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

VxprExportPlan prepareVxprExport(const DScene &scene, const PlatformSize &platform,
                                 const QString &layerThickness,
                                 const VxprPreviewRenderer &renderPreviews)
{
    VxprExportPlan plan;
    if (scene.isEmpty()) {
        plan.error = QStringLiteral("The scene holds no model to print");
        return plan;
    }
    if (!checkLayerThickness(layerThickness, &plan.error))
        return plan;
    plan.job.layerThickness = layerThickness.trimmed();
    plan.job.refuseEmpty = true;
    for (const auto &mesh : scene.printMeshes())
        plan.job.meshes.push_back(mesh);
    for (const auto &model : scene.models())
        if (DModelOperator::isOutOfBounds(model->boundingBox(), platform))
            plan.outsideModels << model->name();
    for (const auto &model : scene.models())
        if (model && model->hollowing().enabled)
            plan.job.hollowModels.push_back(hollowModelOf(model));

    if (!renderPreviews) {
        plan.previewNote = QStringLiteral("no renderer is available");
        return plan;
    }
    QString error;
    if (!renderPreviews(&plan.job.previewFront, &plan.job.previewTop, &plan.job.previewLeft,
                        &error)) {
        plan.job.previewFront.clear();
        plan.job.previewTop.clear();
        plan.job.previewLeft.clear();
        plan.previewNote = error.isEmpty() ? QStringLiteral("rendering failed") : error;
    }
    return plan;
}

OrvaneDlp::HollowModel hollowModelOf(const std::shared_ptr<Model> &model)
{
    OrvaneDlp::HollowModel h;
    h.mesh = model;
    h.name = model->name();
    h.params = model->hollowing();
    return h;
}

bool exportVxpr(const QString &path, const VxprExportPlan &plan, IProgressable *progress,
                QString *error, double *volumeMl)
{
    if (!plan.ok()) {
        if (error)
            *error = plan.error;
        return false;
    }
    return OrvaneDlp::exportVxpr(path, plan.job, progress, error, volumeMl);
}

OrvaneDlp::LayerVisitor islandVisitor(Lamellor::IslandFinder &finder)
{
    return [&finder](int, double z, const std::vector<Lamellor::SlicePart> &parts) {
        finder.addLayer(z, parts);
    };
}

bool findPlanIslands(const VxprExportPlan &plan, Lamellor::IslandFinder &finder,
                     IProgressable *progress, QString *error)
{
    if (!plan.ok()) {
        if (error)
            *error = plan.error;
        return false;
    }
    OrvaneDlp::SliceJob job = plan.job;
    job.layerVisitor = islandVisitor(finder);
    return OrvaneDlp::sliceLayers(job, progress, error);
}

bool modelHollowReport(const std::shared_ptr<Model> &model, const QString &layerThickness,
                       IProgressable *progress, OrvaneDlp::HollowReport *report, QString *error)
{
    if (!model || !model->hollowing().enabled || model->sourceKind() != SourceKind::Mesh) {
        if (error)
            *error = QStringLiteral("The model is not hollowed");
        return false;
    }
    if (!checkLayerThickness(layerThickness, error))
        return false;
    OrvaneDlp::SliceJob job;
    job.meshes.push_back(model);
    job.layerThickness = layerThickness.trimmed();
    job.hollowModels.push_back(hollowModelOf(model));
    bool reported = false;
    job.hollowVisitor = [&](const OrvaneDlp::HollowReport &r) {
        if (report)
            *report = r;
        reported = true;
    };
    if (!OrvaneDlp::sliceLayers(job, progress, error))
        return false;
    if (!reported) {
        if (error)
            *error = QStringLiteral("The model gives no layer to hollow");
        return false;
    }
    return true;
}

IslandProbe modelIslandProbe(const QString &layerThickness, double minAreaMm2)
{
    return [layerThickness, minAreaMm2](const Model &model, std::vector<IslandSpot> &islands) {
        OrvaneDlp::SliceJob job;
        // The job only reads the meshes, and only during this call, which the model outlives:
        // a pointer that owns nothing lets it list the model with its pieces.
        const std::shared_ptr<Model> borrowed(std::shared_ptr<Model>(),
                                              const_cast<Model *>(&model));
        for (const auto &mesh : DScene::printMeshesOf(borrowed))
            job.meshes.push_back(mesh);
        if (model.hollowing().enabled)
            job.hollowModels.push_back(hollowModelOf(borrowed));
        job.layerThickness = layerThickness;
        job.refuseEmpty = false;
        Lamellor::IslandParams params;
        params.minAreaMm2 = minAreaMm2;
        Lamellor::IslandFinder finder(params);
        job.layerVisitor = islandVisitor(finder);
        QString error;
        if (!OrvaneDlp::sliceLayers(job, nullptr, &error))
            return false;
        for (const Lamellor::Island &i : finder.islands())
            islands.push_back({float(i.x), float(i.y), float(i.z), float(i.minX), float(i.minY),
                               float(i.maxX), float(i.maxY), i.areaMm2});
        return true;
    };
}
