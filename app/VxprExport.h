#pragma once

#include "geometry/PlatformSize.h"
#include "slicing/SliceJob.h"
#include "supports/SupportJob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DScene;
class IProgressable;
class Model;

namespace Lamellor
{
class IslandFinder;
}

// The one way from a scene to a work package, shared by the window's export and print runs and
// by the command line's --export-vxpr.
//
// prepareVxprExport() runs on the thread that owns the scene (the interface thread in the
// window): it gathers the meshes, checks the layer thickness, names the models beyond the
// platform and renders the three preview pictures into memory. exportVxpr() then writes the
// package from that plan on any thread. Preview pictures never travel through files, so a
// picture that fails to render leaves its slot empty instead of letting an older picture in.

// Renders the front, top and left preview pictures as raw 256 x 256 RGB bytes (rows top first).
// False with a reason in *error when it cannot.
using VxprPreviewRenderer =
    std::function<bool(QByteArray *front, QByteArray *top, QByteArray *left, QString *error)>;

struct VxprExportPlan {
    // Meshes, layer thickness and previews of the run. The job refuses to write a package
    // without layers.
    OrvaneDlp::SliceJob job;
    // Why the preview pictures are empty (no renderer, rendering failed); empty when rendered.
    QString previewNote;
    // Names of the models that reach beyond the platform, in scene order.
    QStringList outsideModels;
    // Why the export is refused before it starts; empty when it may run.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The hollowing of model as a job lists it (its mesh, name and hollow parameters).
OrvaneDlp::HollowModel hollowModelOf(const std::shared_ptr<Model> &model);

// Checks the layer thickness text (millimetres, "." as the decimal point in any locale) against
// what a work package can hold: positive, a whole number of micrometres of at least 1 um, at most
// 10 mm. Returns false with the reason in *error.
bool checkLayerThickness(const QString &thickness, QString *error);

// Gathers everything an export of scene needs. With no renderer (or when it fails) the
// previews stay empty and previewNote says why. Refused (error set) for an empty scene or a
// layer thickness the package cannot hold.
VxprExportPlan prepareVxprExport(const DScene &scene, const PlatformSize &platform,
                                 const QString &layerThickness,
                                 const VxprPreviewRenderer &renderPreviews);

// Writes the package of plan to path (see OrvaneDlp::exportVxpr for progress, cancel and what
// happens to an existing file). False with the reason in *error, also when the plan was refused
// or the job holds no layer to print. *volumeMl, when given, receives the resin volume written.
bool exportVxpr(const QString &path, const VxprExportPlan &plan, IProgressable *progress,
                QString *error, double *volumeMl = nullptr);

// Slices plan's job in memory, as the export would slice it but without writing anything, and
// hands every layer to finder. False with the reason in *error, also when the plan was refused.
// progress may be null; when given, the run reports under it and stops when it is cancelled.
bool findPlanIslands(const VxprExportPlan &plan, Lamellor::IslandFinder &finder,
                     IProgressable *progress, QString *error);

// The layer visitor that hands every layer it sees to finder (which must outlive the run).
OrvaneDlp::LayerVisitor islandVisitor(Lamellor::IslandFinder &finder);

// Slices model alone as the export would (layers of layerThickness mm) and hollows it as its
// hollowing says: its solid and hollowed volumes, its cavities and the holes that would be cut.
// Runs on the calling thread; progress may be null. False with the reason in *error (also when
// the model is not hollowed or cancelled).
bool modelHollowReport(const std::shared_ptr<Model> &model, const QString &layerThickness,
                       IProgressable *progress, OrvaneDlp::HollowReport *report, QString *error);

// The probe the support jobs use to find the islands of one model as it would print: it slices
// the model with its points and supports (as the export would, layers of layerThickness mm) and
// lists the islands of at least minAreaMm2. Runs on the calling thread.
IslandProbe modelIslandProbe(const QString &layerThickness = QStringLiteral("0.05"),
                             double minAreaMm2 = 0.05);
