#include "app/cli/CliVerb.h"

#include "app/AppDataDir.h"
#include "app/CliPlatform.h"
#include "app/HollowCli.h"
#include "app/ShippedDataDir.h"
#include "app/VxprExport.h"
#include "app/cli/CliContext.h"
#include "app/cli/JsonLine.h"
#include "geometry/DModelOperator.h"
#include "geometry/DScene.h"
#include "geometry/IProgressable.h"
#include "geometry/Model.h"
#include "geometry/ModelTransforms.h"
#include "geometry/OutputTarget.h"
#include "geometry/PlatformSize.h"
#include "io/DIoError.h"
#include "io/DIoVXPJ.h"
#include "io/PartImport.h"
#include "io/ProjectLoad.h"
#include "slicing/DlpSliceManager.h"
#include "slicing/IslandCheck.h"
#include "slicing/VxprInfo.h"
#include "slicing/VxprLayers.h"
#include "supports/SupportJob.h"
#include "supports/SupportProfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The scene verbs: --info, --save-project, --export-vxpr, --islands, --snapshots. They import
// parts and projects as the window does, apply the window's transforms and export with the
// window's export job.

namespace
{

// A request as the scene verbs read it: the output and the run's progress beside the options.
struct SceneArgs : CliRequest {
    SceneArgs(const CliRequest &request, IProgressable *runProgress)
        : CliRequest(request), output(request.operand), progress(runProgress)
    {
    }
    QString output;
    IProgressable *progress = nullptr;
};

bool isPackage(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vxpr"), Qt::CaseInsensitive) == 0;
}

// What a transform option needs, for its usage messages.
QString transformUsage(const QString &option)
{
    if (option == QLatin1String("--scale"))
        return QStringLiteral("--scale needs a factor F or X,Y,Z greater than 0, e.g. 2 or 1,1,2");
    if (option == QLatin1String("--rotate"))
        return QStringLiteral("--rotate needs X,Y,Z in degrees, e.g. 90,0,0");
    if (option == QLatin1String("--copies"))
        return QStringLiteral("--copies needs a whole number of 1 or more, e.g. 3");
    return QStringLiteral("--interval needs a gap in whole millimetres of 0 or more, e.g. 2");
}

// Reads "A" or "A,B,C" (as allowed by `count`: 1, 3, or 13 for either) as finite numbers,
// always with "." as the decimal point. One number fills all three values.
bool parseNumbers(const QString &text, int count, double out[3])
{
    const QStringList parts = text.split(QLatin1Char(','));
    const bool one = parts.size() == 1 && (count == 1 || count == 13);
    const bool three = parts.size() == 3 && (count == 3 || count == 13);
    if (!one && !three)
        return false;
    double values[3];
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // QString::toDouble reads the C locale whatever the user's locale is.
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = values[one ? 0 : i];
    return true;
}

// Reads a whole number within [min, 100000].
bool parseWhole(const QString &text, int min, int *out)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > 100000)
        return false;
    *out = value;
    return true;
}

// Parses the value of a transform option into `out`; false when it is not acceptable.
bool parseTransform(const QString &option, const QString &value, CliRequest *out)
{
    if (option == QLatin1String("--scale")) {
        double f[3];
        if (!parseNumbers(value, 13, f))
            return false;
        for (double v : f)
            if (!(v > 0.0) || v > 1.0e4)
                return false;
        std::copy(f, f + 3, out->scale);
        return true;
    }
    if (option == QLatin1String("--rotate")) {
        double d[3];
        if (!parseNumbers(value, 3, d))
            return false;
        for (double v : d)
            if (std::fabs(v) > 1.0e6)
                return false;
        std::copy(d, d + 3, out->rotate);
        return true;
    }
    if (option == QLatin1String("--copies"))
        return parseWhole(value, 1, &out->copies);
    return parseWhole(value, 0, &out->interval);
}

// Loads the profile named on the command line: a path, or a name in the user's profile folder or
// in the profiles shipped beside the program.
bool loadProfile(const QString &nameOrPath, SupportParameters *params, QString *error)
{
    const QString userDir =
        QDir(appDataDir()).filePath(QStringLiteral("Orvane/Resinor/Orvane Cfgs"));
    const QString shippedDir = QDir(shippedDataDir()).filePath(QStringLiteral("Orvane Cfgs"));
    QString path = resolveSupportProfile(nameOrPath, userDir);
    if (path.isEmpty())
        path = resolveSupportProfile(nameOrPath, shippedDir);
    if (path.isEmpty()) {
        *error = QStringLiteral("no support profile %1 (looked in %2 and %3)")
                     .arg(nameOrPath, QDir::toNativeSeparators(userDir),
                          QDir::toNativeSeparators(shippedDir));
        return false;
    }
    if (!loadSupportProfile(path, params, error)) {
        *error = QStringLiteral("support profile %1: %2").arg(path, *error);
        return false;
    }
    return true;
}

// One model of the scene a verb works on, with the file it came from.
struct SceneItem {
    QString file;
    std::shared_ptr<Model> model;
    int overhangs = 0;
    int supportParts = 0;
    int islandPoints = 0; // points the supports added under islands
    int islandsLeft = -1; // islands left after the supports; -1 when not looked for
};

// The scene built from the command line's inputs, in the order the program would add them: the
// part files as one load, then each project beside what is already there.
struct HeadlessScene {
    std::vector<SceneItem> items;
    ImportFailures failures;
    QString supportError; // why supports could not be made; the verb fails when set
    QString hollowError;  // why the hollowing options could not be applied; the verb fails
    // The error is a project's supports that could not be generated again: its models are
    // there and may still be reported.
    bool projectSupportsRefused = false;

    ModelList models() const
    {
        ModelList list;
        for (const SceneItem &item : items)
            list.push_back(item.model);
        return list;
    }
};

// Scales and turns the models as the window's panels do (scaleAboutBase(), turnModel()): each
// ends on the platform, and supports made before no longer fit and are dropped. Returns false
// when there was nothing to do.
bool scaleAndRotate(const SceneArgs &args, const ModelList &models)
{
    const bool scales = args.scale[0] != 1.0 || args.scale[1] != 1.0 || args.scale[2] != 1.0;
    const bool turns = args.rotate[0] != 0.0 || args.rotate[1] != 0.0 || args.rotate[2] != 0.0;
    if (!scales && !turns)
        return false;
    DScene scene;
    scene.addModels(models);
    const Matrix4f turn = turnMatrix(args.rotate[0], args.rotate[1], args.rotate[2]);
    for (const auto &model : models) {
        if (scales)
            applyScale(scene, model,
                       scaleAboutBase(*model, float(args.scale[0]), float(args.scale[1]),
                                      float(args.scale[2])));
        if (turns) {
            turnModel(scene, model, turn, true);
            // Back inside the platform where it fits, as the window does.
            DModelOperator::moveOntoPlatform(*model, args.platform);
        }
        model->computeCentroid();
    }
    return true;
}

// --copies and --layout on the loaded scene: N - 1 copies of every model made as the copy
// button makes them (makeCopies()), then the automatic layout of everything.
void copyAndLayout(const SceneArgs &args, HeadlessScene *scene)
{
    if (args.copies > 1 && !scene->items.empty()) {
        const ModelList originals = scene->models();
        const ModelList copies =
            makeCopies(originals, originals, args.copies - 1, args.interval, args.platform);
        auto copy = copies.begin();
        std::vector<SceneItem> added;
        for (const SceneItem &item : scene->items) {
            for (int i = 1; i < args.copies && copy != copies.end(); ++i) {
                SceneItem made = item;
                made.model = *copy++;
                added.push_back(made);
            }
        }
        scene->items.insert(scene->items.end(), added.begin(), added.end());
    }
    if (args.layout && !scene->items.empty())
        DModelOperator(args.platform).layout(scene->models(), args.interval);
}

// Parts: read, drop, lay out and place as one load, then (with --supports) what the support
// generate job does for each mesh model: lift it to the support height unless the profile says
// it has supports, detect overhangs, generate. Projects: opened as the window opens them
// (supports generated again from their stored points and parameters), placed beside the scene;
// their models keep their stored supports settings, so --supports does not apply to them.
HeadlessScene loadScene(const SceneArgs &args, const QStringList &files)
{
    HeadlessScene scene;
    QStringList parts;
    QStringList projects;
    for (const QString &file : files)
        (Vxpj::isProjectPath(file) ? projects : parts) << file;

    if (!parts.isEmpty()) {
        const ImportResult imported = importPartsHeadless(parts, args.platform, args.progress);
        scene.failures = imported.failures;
        // Models come back in file order, without the files that failed; a file may give several.
        int index = 0;
        for (const auto &model : imported.models)
            scene.items.push_back({imported.sources.value(index++), model});
        // The changed parts are arranged again as one load arranges them.
        if (scaleAndRotate(args, scene.models())) {
            DModelOperator op(args.platform);
            arrangeNewModels(op, scene.models());
            op.placeBeside({}, scene.models());
        }
    }
    if (!args.supportProfile.isEmpty()) {
        // A missing or broken profile is an error even when no part needs it (all inputs are
        // projects, which keep their own settings).
        SupportParameters params;
        if (!loadProfile(args.supportProfile, &params, &scene.supportError))
            return scene;
        for (SceneItem &item : scene.items) {
            if (item.model->sourceKind() != SourceKind::Mesh)
                continue;
            const SupportJobResult result =
                generateSupportsForModel(*item.model, params, args.progress, QueryMode::Indexed,
                                         modelIslandProbe(args.layerThickness));
            if (!result.ok) {
                scene.supportError =
                    QStringLiteral("supports for %1: %2").arg(item.model->name(), result.error);
                return scene;
            }
            item.overhangs = result.overhangs;
            item.supportParts = result.supportParts;
            item.islandPoints = result.islandPoints;
            item.islandsLeft = result.islandsLeft;
        }
    }

    DModelOperator op(args.platform);
    for (const QString &file : projects) {
        try {
            std::map<const Model *, int> supportParts;
            const SupportRegenerator regenerate =
                [&supportParts](Model &model, const PlatformSize &, IProgressable *progress) {
                    const SupportJobResult result = regenerateSupportsForModel(model, progress);
                    supportParts[&model] = result.ok ? result.supportParts : 0;
                    return result.ok || !result.error.isEmpty() ? result.error
                                                                : QStringLiteral("unknown error");
                };
            const LoadedProject loaded =
                loadProjectWithSupports(file, args.platform, regenerate, args.progress);
            // The model keeps its geometry and points (a method-B project, say); only the
            // supports are refused, and the verb fails with the reason.
            if (!loaded.refused.isEmpty() && scene.supportError.isEmpty()) {
                scene.projectSupportsRefused = true;
                scene.supportError =
                    QStringLiteral("%1: the supports of %2 could not be generated again: %3")
                        .arg(file, loaded.refused.front().model->name(),
                             loaded.refused.front().error);
            }
            std::vector<SceneItem> added;
            for (const auto &model : loaded.models) {
                SceneItem item{file, model};
                item.overhangs = int(model->overhangs().size());
                item.supportParts = supportParts[model.get()];
                added.push_back(item);
            }
            if (scaleAndRotate(args, loaded.models))
                for (SceneItem &item : added) {
                    item.overhangs = int(item.model->overhangs().size());
                    item.supportParts = 0;
                }
            op.placeBeside(scene.models(), loaded.models);
            scene.items.insert(scene.items.end(), added.begin(), added.end());
        } catch (const DIoError &e) {
            scene.failures.append({file, e.message()});
        }
    }
    copyAndLayout(args, &scene);
    applyHollowOptions(args.hollow, scene.models(), &scene.hollowError);
    return scene;
}

// Reports what could not be loaded; true when everything was.
bool reportLoadProblems(const HeadlessScene &scene, const SceneArgs &args, QTextStream &err)
{
    if (args.progress && args.progress->isCancelled())
        return false; // interrupted: reported once by the caller
    for (const ImportFailure &f : scene.failures)
        err << "Resinor: cannot read " << f.path << ": " << f.reason << '\n';
    if (!scene.supportError.isEmpty())
        err << "Resinor: " << scene.supportError << '\n';
    if (!scene.hollowError.isEmpty())
        err << "Resinor: " << scene.hollowError << '\n';
    return scene.failures.isEmpty() && scene.supportError.isEmpty() && scene.hollowError.isEmpty();
}

int runInfo(const SceneArgs &args, QTextStream &out, QTextStream &err)
{
    if (args.files.isEmpty()) {
        err << "Resinor: --info needs at least one file\n";
        return 2;
    }
    QStringList inputs;
    bool packagesOk = true;
    for (const QString &file : args.files) {
        if (!isPackage(file)) {
            inputs << file;
            continue;
        }
        OrvaneDlp::VxprInfo info;
        QString error;
        if (OrvaneDlp::readVxprInfo(file, &info, &error)) {
            JsonLine line;
            line.add("file", file)
                .add("title", info.title)
                .add("version", qulonglong(info.version))
                .add("first_slice", double(info.firstSliceHeight))
                .add("last_slice", double(info.lastSliceHeight))
                .add("layer_thickness", double(info.layerThickness))
                .add("layers", qulonglong(info.layerCount))
                .add("volume_ml", double(info.volumeMl))
                .add("layer_records", qulonglong(info.layerRecords));
            out << line.text() << '\n';
        } else {
            err << "Resinor: cannot read " << file << ": " << error << '\n';
            packagesOk = false;
        }
    }
    if (inputs.isEmpty())
        return packagesOk ? 0 : 1;
    const HeadlessScene scene = loadScene(args, inputs);
    // A profile that cannot be used stops before anything is reported; supports that cannot be
    // generated again for a project are reported after its models.
    if (!scene.supportError.isEmpty() && !scene.projectSupportsRefused) {
        reportLoadProblems(scene, args, err);
        return 1;
    }
    const bool withSupports = !args.supportProfile.isEmpty() ||
                              std::any_of(scene.items.begin(), scene.items.end(),
                                          [](const SceneItem &i) { return i.overhangs > 0; });
    int hollowFailures = 0;
    for (const SceneItem &item : scene.items) {
        const Model &model = *item.model;
        const Box3f &box = model.boundingBox();
        const float mn[3] = {box.min.x, box.min.y, box.min.z};
        const float mx[3] = {box.max.x, box.max.y, box.max.z};
        const float size[3] = {mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]};
        JsonLine line;
        line.add("file", item.file)
            .add("name", model.name())
            .add("triangles", qulonglong(model.triangleCount()))
            .add("vertices", qulonglong(model.pointCount()))
            .add("min", mn)
            .add("max", mx)
            .add("size", size)
            .add("volume_ml", model.volumeMl())
            .add("in_bounds", !DModelOperator::isOutOfBounds(box, args.platform));
        if (withSupports) {
            line.add("overhangs", qulonglong(item.overhangs))
                .add("support_parts", qulonglong(item.supportParts));
            if (item.islandsLeft >= 0)
                line.add("island_points", qulonglong(item.islandPoints))
                    .add("islands_left", qulonglong(item.islandsLeft));
        }
        bool hollowOk = true;
        if (model.hollowing().enabled && scene.hollowError.isEmpty()) {
            OrvaneDlp::HollowReport report;
            QString error;
            if (modelHollowReport(item.model, args.layerThickness, args.progress, &report,
                                  &error)) {
                line.add("solid_volume_ml", report.solidVolumeMm3 / 1000.0)
                    .add("hollowed_volume_ml", report.hollowVolumeMm3 / 1000.0)
                    .add("cavities", qulonglong(report.cavities.size()))
                    .add("trapped_cavities", qulonglong(report.trappedCount()))
                    .add("drain_holes", qulonglong(report.holes.size()));
                warnOfTrappedResin(report, err);
            } else {
                hollowOk = false;
                err << "Resinor: cannot hollow " << model.name() << ": " << error << '\n';
            }
        }
        if (!hollowOk)
            ++hollowFailures;
        // Only a mesh that needed mending says so; a clean one's line stays as it always was.
        const MeshRepairReport &repair = model.repairReport();
        if (repair.any()) {
            JsonLine repaired;
            repaired.add("flipped", qulonglong(repair.flipped))
                .add("holes_closed", qulonglong(repair.holesClosed))
                .add("degenerate", qulonglong(repair.degenerate))
                .add("duplicates", qulonglong(repair.duplicates));
            line.add("repaired", repaired);
        }
        out << line.text() << '\n';
    }
    return reportLoadProblems(scene, args, err) && packagesOk && hollowFailures == 0 ? 0 : 1;
}

// "N unsupported islands" on stderr when a package that was written has any.
void warnOfIslands(const Lamellor::IslandFinder &finder, QTextStream &err)
{
    const size_t count = finder.islands().size();
    if (count == 0)
        return;
    const Lamellor::Island &first = finder.islands().front();
    err << "Resinor: warning: " << count
        << (count == 1 ? " unsupported island" : " unsupported islands") << " (the first at layer "
        << first.layer << ", z " << first.z << " mm; --islands lists them)\n";
}

// One JSON line per island, then the summary line.
void printIslands(const Lamellor::IslandFinder &finder, QTextStream &out)
{
    for (const Lamellor::Island &island : finder.islands())
        out << JsonLine()
                   .add("layer", qulonglong(island.layer))
                   .add("z", island.z)
                   .add("x", island.x)
                   .add("y", island.y)
                   .add("area_mm2", island.areaMm2)
                   .text()
            << '\n';
    out << JsonLine()
               .add("islands", qulonglong(finder.islands().size()))
               .add("layers", qulonglong(finder.layers()))
               .text()
        << '\n';
}

// Packages are read back and checked one by one; parts and projects make one scene, sliced in
// memory as --export-vxpr slices it (same transforms, supports and layer thickness).
int runIslands(const SceneArgs &args, QTextStream &out, QTextStream &err)
{
    if (args.files.isEmpty()) {
        err << "Resinor: --islands needs at least one file\n";
        return 2;
    }
    Lamellor::IslandParams params;
    params.minAreaMm2 = args.minIslandArea;
    QStringList inputs;
    bool ok = true;
    for (const QString &file : args.files) {
        if (!isPackage(file)) {
            inputs << file;
            continue;
        }
        Lamellor::IslandFinder finder(params);
        QString error;
        if (!OrvaneDlp::readVxprLayers(file, islandVisitor(finder), nullptr, &error)) {
            err << "Resinor: cannot read " << file << ": " << error << '\n';
            ok = false;
            continue;
        }
        printIslands(finder, out);
    }
    if (inputs.isEmpty())
        return ok ? 0 : 1;

    const HeadlessScene loaded = loadScene(args, inputs);
    if (!reportLoadProblems(loaded, args, err))
        return 1;
    DScene scene;
    scene.addModels(loaded.models());
    VxprExportPlan plan = prepareVxprExport(scene, args.platform, args.layerThickness, {});
    std::vector<OrvaneDlp::HollowReport> hollowed;
    plan.job.hollowVisitor = [&](const OrvaneDlp::HollowReport &r) { hollowed.push_back(r); };
    Lamellor::IslandFinder finder(params);
    QString error;
    if (!findPlanIslands(plan, finder, args.progress, &error)) {
        err << "Resinor: cannot slice the scene: " << error << '\n';
        return 1;
    }
    printIslands(finder, out);
    for (const OrvaneDlp::HollowReport &r : hollowed)
        warnOfTrappedResin(r, err);
    return ok ? 0 : 1;
}

int runExportVxpr(const SceneArgs &args, const RenderServices &services, QTextStream &err)
{
    if (args.files.isEmpty()) {
        err << "Resinor: --export-vxpr needs at least one input file\n";
        return 2;
    }
    const HeadlessScene loaded = loadScene(args, args.files);
    if (!reportLoadProblems(loaded, args, err))
        return 1;
    const ModelList models = loaded.models();

    DScene scene;
    scene.addModels(models);
    VxprPreviewRenderer renderer;
    QString noRenderer;
    if (!services.renderPreviews)
        noRenderer = QStringLiteral("this build has no renderer");
    else
        renderer = [&](QByteArray *front, QByteArray *top, QByteArray *left, QString *error) {
            return services.renderPreviews(models, front, top, left, error);
        };
    const VxprExportPlan plan =
        prepareVxprExport(scene, args.platform, args.layerThickness, renderer);
    if (!plan.ok()) {
        err << "Resinor: cannot export " << args.output << ": " << plan.error << '\n';
        return 1;
    }
    if (!noRenderer.isEmpty())
        err << "Resinor: note: preview pictures are left empty (" << noRenderer << ")\n";
    else if (!plan.previewNote.isEmpty())
        err << "Resinor: note: preview pictures are left empty: " << plan.previewNote << '\n';
    for (const QString &name : plan.outsideModels)
        err << "Resinor: warning: " << name << " reaches beyond the platform\n";
    err.flush();

    // The islands are found on the layers as they are written, without slicing twice.
    Lamellor::IslandFinder islands;
    VxprExportPlan withIslands = plan;
    withIslands.job.layerVisitor = islandVisitor(islands);
    std::vector<OrvaneDlp::HollowReport> hollowed;
    withIslands.job.hollowVisitor = [&](const OrvaneDlp::HollowReport &r) {
        hollowed.push_back(r);
    };
    QString error;
    if (!exportVxpr(args.output, withIslands, args.progress, &error)) {
        err << "Resinor: cannot write "
            << (args.output == QLatin1String("-") ? QStringLiteral("standard output") : args.output)
            << ": " << error << '\n';
        return 1;
    }
    warnOfIslands(islands, err);
    for (const OrvaneDlp::HollowReport &r : hollowed)
        warnOfTrappedResin(r, err);
    return 0;
}

int runSnapshots(const SceneArgs &args, const RenderServices &services, QTextStream &err)
{
    if (args.files.isEmpty()) {
        err << "Resinor: --snapshots needs at least one input file\n";
        return 2;
    }
    if (!services.writeSnapshots) {
        err << "Resinor: --snapshots is not available: this build has no renderer\n";
        return 1;
    }
    const HeadlessScene loaded = loadScene(args, args.files);
    if (!reportLoadProblems(loaded, args, err))
        return 1;
    if (!QDir().mkpath(args.output)) {
        err << "Resinor: cannot create the folder " << args.output << '\n';
        return 1;
    }
    QString error;
    if (!services.writeSnapshots(loaded.models(), args.output, &error)) {
        err << "Resinor: cannot write the snapshots: " << error << '\n';
        return 1;
    }
    return 0;
}

int runSaveProject(const SceneArgs &args, QTextStream &err)
{
    if (args.files.isEmpty()) {
        err << "Resinor: --save-project needs at least one input file\n";
        return 2;
    }
    const HeadlessScene loaded = loadScene(args, args.files);
    if (!reportLoadProblems(loaded, args, err))
        return 1;
    std::vector<std::shared_ptr<Model>> models;
    for (const SceneItem &item : loaded.items)
        models.push_back(item.model);
    try {
        Vxpj::saveProject(args.output, models);
    } catch (const DIoError &e) {
        err << "Resinor: cannot write " << args.output << ": " << e.message() << '\n';
        return 1;
    }
    return 0;
}

// An output must not be one of the inputs (also through links), and its suffix must say what
// it will hold: a slip of the argument order would otherwise overwrite a mesh with a package.
// Standard output ("-") and targets that are not regular files (FIFOs, devices) take any name.
// --force lets the user write anyway. Returns false with the reason.
bool checkOutput(const SceneArgs &cli, QString *error)
{
    const bool package = cli.verb == QLatin1String("--export-vxpr");
    if (!package && cli.verb != QLatin1String("--save-project"))
        return true;
    if (cli.force || cli.output == QLatin1String("-"))
        return true;
    for (const QString &input : cli.files) {
        if (sameFile(cli.output, input)) {
            *error = QStringLiteral("the output %1 is the input %2; refusing to overwrite it "
                                    "(give --force to write it anyway)")
                         .arg(cli.output, input);
            return false;
        }
    }
    const QLatin1String suffix = package ? QLatin1String("vxpr") : QLatin1String("vxpj");
    if (!isStreamTarget(cli.output) &&
        QFileInfo(cli.output).suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("the output %1 of %2 does not end in .%3 (give --force to write "
                                "it anyway)")
                     .arg(cli.output, cli.verb, suffix);
        return false;
    }
    return true;
}

// Runs one scene verb with the request's output and the run's progress.
template <typename Run> std::function<int(CliContext &, const CliRequest &)> sceneHandler(Run run)
{
    return [run](CliContext &context, const CliRequest &request) {
        const SceneArgs args(request, context.progress());
        QString error;
        if (!checkHollowOptions(args.hollow, &error) || !checkOutput(args, &error)) {
            context.message(error);
            return int(kCliUsage);
        }
        return run(context, args);
    };
}

// The hollowing options read as HollowCli reads them from a command line of their own.
QString takeHollow(CliRequest &request, const char *option, const QString &value)
{
    const QStringList args{QLatin1String(option), value};
    int at = 0;
    QString error;
    if (takeHollowOption(args, at, &request.hollow, &error) != HollowOptionRead::Taken)
        return error.isEmpty() ? QStringLiteral("%1 needs a value").arg(QLatin1String(option))
                               : error;
    return QString();
}

QString takeTransform(CliRequest &request, const char *option, const QString &value)
{
    const QString name = QLatin1String(option);
    return parseTransform(name, value, &request)
               ? QString()
               : QStringLiteral("%1 (not %2)").arg(transformUsage(name), value);
}

} // namespace

QStringList sceneExportOptionNames()
{
    return {QStringLiteral("--platform"),   QStringLiteral("--layer-thickness"),
            QStringLiteral("--supports"),   QStringLiteral("--scale"),
            QStringLiteral("--rotate"),     QStringLiteral("--copies"),
            QStringLiteral("--layout"),     QStringLiteral("--interval"),
            QStringLiteral("--hollow"),     QStringLiteral("--drain-hole"),
            QStringLiteral("--drain-holes")};
}

int exportScene(CliContext &context, const CliRequest &request)
{
    const SceneArgs args(request, context.progress());
    return runExportVxpr(args, context.services().render, context.err());
}

std::vector<CliOption> sceneOptions()
{
    return {
        {"--platform", "X,Y,Z", "build platform in millimetres (default 96,54,160)",
         [](CliRequest &r, const QString &v) {
             return parsePlatformSize(v, &r.platform)
                        ? QString()
                        : QStringLiteral("--platform needs X,Y,Z in millimetres, e.g. 96,54,160");
         },
         "--platform needs X,Y,Z in millimetres, e.g. 96,54,160"},
        {"--layer-thickness", "MM",
         "layer thickness of --export-vxpr and --islands (default 0.05;\n"
         "whole micrometres from 0.001 to 10)",
         [](CliRequest &r, const QString &v) {
             QString reason;
             if (!checkLayerThickness(v, &reason))
                 return QStringLiteral("--layer-thickness needs a thickness in millimetres, "
                                       "e.g. 0.05: %1")
                     .arg(reason);
             r.layerThickness = v.trimmed();
             return QString();
         },
         "--layer-thickness needs a thickness in millimetres, e.g. 0.05"},
        {"--min-area", "MM2",
         "islands smaller than this are not reported by --islands\n"
         "(default 0.05)",
         [](CliRequest &r, const QString &v) {
             bool ok = false;
             const double area = v.trimmed().toDouble(&ok);
             if (!ok || !std::isfinite(area) || area < 0.0)
                 return QStringLiteral("--min-area needs an area in square millimetres of 0 or "
                                       "more, e.g. 0.05 (not %1)")
                     .arg(v);
             r.minIslandArea = area;
             return QString();
         },
         "--min-area needs an area in square millimetres, e.g. 0.05"},
        {"--supports", "PROFILE",
         "generate supports for every mesh model with the support profile\n"
         "PROFILE (a profile name such as medium, fine-b for method B,\n"
         "or a path to an .ini);\n"
         "--info then also prints overhangs and support_parts",
         [](CliRequest &r, const QString &v) {
             r.supportProfile = v;
             return QString();
         },
         "--supports needs a profile name or path"},
        {"--scale", "F | X,Y,Z",
         "scale every imported model by F (or per axis) about its centre,\n"
         "then set it on the platform; factors > 0",
         [](CliRequest &r, const QString &v) { return takeTransform(r, "--scale", v); },
         "--scale needs a factor F or X,Y,Z greater than 0, e.g. 2 or 1,1,2"},
        {"--rotate", "X,Y,Z",
         "turn every imported model by X, then Y, then Z degrees about\n"
         "the fixed axes through its centroid, then set it on the platform",
         [](CliRequest &r, const QString &v) { return takeTransform(r, "--rotate", v); },
         "--rotate needs X,Y,Z in degrees, e.g. 90,0,0"},
        {"--copies", "N",
         "make the scene N times: N - 1 copies of every model, laid out\n"
         "beside it (N >= 1)",
         [](CliRequest &r, const QString &v) { return takeTransform(r, "--copies", v); },
         "--copies needs a whole number of 1 or more, e.g. 3"},
        {"--layout", nullptr, "automatic layout of all models on the platform",
         [](CliRequest &r, const QString &) {
             r.layout = true;
             return QString();
         }},
        {"--interval", "MM",
         "gap between the models of --copies and --layout in whole\n"
         "millimetres (default 2)\n"
         "Transforms apply after import, before layout and supports, in\n"
         "the order scale, rotate, copies, layout; numbers use \".\".",
         [](CliRequest &r, const QString &v) { return takeTransform(r, "--interval", v); },
         "--interval needs a gap in whole millimetres of 0 or more, e.g. 2"},
        {"--hollow", "MM",
         "print every mesh model as a shell with walls of MM (0.5 to\n"
         "10 mm) in --export-vxpr, --islands and --save-project; --info\n"
         "then prints solid and hollowed volumes; a cavity no drain hole\n"
         "reaches gets a warning",
         [](CliRequest &r, const QString &v) { return takeHollow(r, "--hollow", v); }},
        {"--drain-hole", "X,Y,Z[,D]",
         "a drain hole of diameter D mm (0.5 to 20, default 3) going up\n"
         "from X,Y,Z into the model above it; repeatable",
         [](CliRequest &r, const QString &v) { return takeHollow(r, "--drain-hole", v); }},
        {"--drain-holes", "auto",
         "two holes from below at the lowest points of each cavity that\n"
         "no hole reaches",
         [](CliRequest &r, const QString &v) { return takeHollow(r, "--drain-holes", v); }},
        {"--force", nullptr,
         "write OUT even when it is one of the inputs or its suffix does\n"
         "not match the verb (.vxpr, .vxpj)",
         [](CliRequest &r, const QString &) {
             r.force = true;
             return QString();
         }},
    };
}

std::vector<CliVerb> sceneVerbs()
{
    // Every scene verb takes every scene option.
    QStringList scene;
    for (const CliOption &option : sceneOptions())
        scene << QLatin1String(option.name);
    std::vector<CliVerb> verbs;
    CliVerb info{"--info", "--info FILE...",
                 "import the files as the program does and print one JSON line\n"
                 "per model: name, counts, placed bounds, size, volume, in_bounds,\n"
                 "and what the import repaired, if anything;\n"
                 "for a .vxpr work package, its header as one JSON line"};
    info.options = scene;
    info.cancellable = true;
    info.run = sceneHandler(
        [](CliContext &c, const SceneArgs &a) { return runInfo(a, c.out(), c.err()); });
    verbs.push_back(info);

    CliVerb save{"--save-project", "--save-project OUT FILE...",
                 "import the files and save the scene as the project OUT (.vxpj)", "file"};
    save.options = scene;
    save.cancellable = true;
    save.run =
        sceneHandler([](CliContext &c, const SceneArgs &a) { return runSaveProject(a, c.err()); });
    verbs.push_back(save);

    CliVerb exportVerb{"--export-vxpr", "--export-vxpr OUT FILE...",
                       "import the files, slice the scene and write the work package OUT\n"
                       "with its front, top and left preview pictures (drawn without a\n"
                       "display where there is none); OUT may be - for standard output;\n"
                       "an empty job is refused; a warning counts the unsupported\n"
                       "islands of the package",
                       "file"};
    exportVerb.options = scene;
    exportVerb.app = CliApp::GuiWhenDisplay;
    exportVerb.cancellable = true;
    exportVerb.run = sceneHandler([](CliContext &c, const SceneArgs &a) {
        return runExportVxpr(a, c.services().render, c.err());
    });
    verbs.push_back(exportVerb);

    CliVerb islands{"--islands", "--islands FILE...",
                    "slice the scene in memory (or read a .vxpr work package) and\n"
                    "print one JSON line per island, a region of a layer that stands\n"
                    "on nothing in the layer below (layer, z, x, y, area_mm2), then\n"
                    "{\"islands\": N, \"layers\": L}; each package is checked on its own"};
    islands.options = scene;
    islands.cancellable = true;
    islands.run = sceneHandler(
        [](CliContext &c, const SceneArgs &a) { return runIslands(a, c.out(), c.err()); });
    verbs.push_back(islands);

    CliVerb snapshots{"--snapshots", "--snapshots DIR FILE...",
                      "import the files and write the front, top and left preview\n"
                      "pictures into DIR (front.dat, top.dat, left.dat and PNGs),\n"
                      "with or without a display",
                      "folder"};
    snapshots.options = scene;
    snapshots.app = CliApp::GuiWhenDisplay;
    snapshots.cancellable = true;
    snapshots.run = sceneHandler([](CliContext &c, const SceneArgs &a) {
        return runSnapshots(a, c.services().render, c.err());
    });
    verbs.push_back(snapshots);
    return verbs;
}
