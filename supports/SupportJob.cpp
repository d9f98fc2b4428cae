#include "supports/SupportJob.h"

#include "supports/DsCylider.h"
#include "supports/DsPoint.h"
#include "supports/MeshQuery.h"
#include "supports/OverhangFinder.h"
#include "supports/SupportGenerator.h"

#include "geometry/Model.h"

#include <vector>

namespace
{

QString damagedMeshError()
{
    return QStringLiteral("The model's mesh is damaged: a face uses a missing vertex.");
}

// Generates supports under the model's overhang points and stores them in the model; `query`
// may be null, the generator then builds its own. Fills result.ok and the part count, or the
// error.
void generateFromOverhangs(Model &model, const SupportParameters &params, IProgressable *progress,
                           QueryMode mode, const MeshQuery *query, SupportJobResult &result)
{
    SupportGenerator generator(model, mode);
    generator.setSharedQuery(query);
    generator.setParent(progress);
    const bool generated = generator.generate(model.overhangs(), params);
    generator.setParent(nullptr);
    if (!generated) {
        result.error = generator.errorString();
        return;
    }
    model.setSupport(generator.result());
    result.supportParts = static_cast<int>(generator.result()->parts.size());
    result.ok = true;
}

} // namespace

void liftModelToHeight(Model &model, float height)
{
    model.recomputeBounds();
    const Box3f &box = model.boundingBox();
    if (box.isEmpty())
        return;
    const float dz = height - box.min.z;
    if (dz == 0.0f)
        return;
    // Hand-placed balls standing on the platform (z exactly 0, as the editor puts them) stay
    // there: their rods stretch to the model's new height instead of floating up with it.
    std::vector<DsPoint *> grounded;
    for (const auto &part : model.manualSupports().parts)
        if (auto *ball = dynamic_cast<DsPoint *>(part.get()); ball && ball->centre().z == 0.0f)
            grounded.push_back(ball);
    model.transform(translationMatrix(0.0f, 0.0f, dz));
    for (DsPoint *ball : grounded) {
        ball->setCentre({ball->centre().x, ball->centre().y, 0.0f});
        for (const auto &link : ball->links())
            if (const auto rod = std::dynamic_pointer_cast<DsCylider>(link.lock()))
                rod->rebuild();
    }
}

SupportJobResult generateSupportsForModel(Model &model, const SupportParameters &params,
                                          IProgressable *progress, QueryMode mode,
                                          const IslandProbe &probe)
{
    SupportJobResult result;
    model.recomputeBounds();
    if (!OverhangFinder::checkParameters(params, &result.error) ||
        !SupportGenerator::checkParameters(params, model.boundingBox(), &result.error))
        return result;
    if (!model.hasValidFaces()) {
        result.error = damagedMeshError();
        return result;
    }
    const float lift = params.hasSupports || model.boundingBox().isEmpty()
                           ? 0.0f
                           : params.supportHeight - model.boundingBox().min.z;
    if (!OverhangFinder::checkWork(model, params, lift, &result.error))
        return result;

    model.supportParameters() = params;
    if (!params.hasSupports)
        liftModelToHeight(model, params.supportHeight);
    if (model.faceNormals().size() != model.faces().size())
        model.computeFaceNormals();

    // One query structure serves detection and generation: the mesh does not change in between.
    const MeshQuery query(model.vertices(), model.faces(), mode);
    OverhangFinder finder(model, mode);
    finder.setSharedQuery(&query);
    finder.setParent(progress);
    const bool found = finder.find(params);
    finder.setParent(nullptr);
    if (!found) {
        result.error = finder.errorString();
        return result;
    }
    model.overhangs() = finder.result();
    model.setOverhangsFlag(true);
    result.overhangs = static_cast<int>(model.overhangs().size());

    generateFromOverhangs(model, params, progress, mode, &query, result);
    if (result.ok && probe)
        supportIslands(model, params, probe, progress, mode, result);
    return result;
}

void supportIslands(Model &model, const SupportParameters &params, const IslandProbe &probe,
                    IProgressable *progress, QueryMode mode, SupportJobResult &result,
                    int maxRounds)
{
    std::vector<IslandSpot> islands;
    for (int round = 0;; ++round) {
        if (progress && progress->isCancelled())
            return;
        islands.clear();
        if (!probe(model, islands))
            return;
        result.islandsLeft = static_cast<int>(islands.size());
        if (islands.empty() || round == maxRounds)
            return;
        if (model.faceNormals().size() != model.faces().size())
            model.computeFaceNormals();
        int added = 0;
        {
            const MeshQuery query(model.vertices(), model.faces(), mode);
            for (const IslandSpot &island : islands) {
                // The centroid first; a region around a hole has it in the hole, so then points
                // inside its box.
                const float cx = island.x, cy = island.y;
                const float hx = 0.35f * (island.maxX - island.minX);
                const float hy = 0.35f * (island.maxY - island.minY);
                const Vec3f tries[] = {{cx, cy, 0.0f},
                                       {cx - hx, cy, 0.0f},
                                       {cx + hx, cy, 0.0f},
                                       {cx, cy - hy, 0.0f},
                                       {cx, cy + hy, 0.0f}};
                for (const Vec3f &at : tries) {
                    // The underside of the island lies within about one layer of its height.
                    const Vec3f origin{at.x, at.y, island.z - 0.3f};
                    const Vec3f up{0.0f, 0.0f, 1.0f};
                    Box3f box;
                    box.min = {at.x - 0.01f, at.y - 0.01f, island.z - 0.3f};
                    box.max = {at.x + 0.01f, at.y + 0.01f, island.z + 0.3f};
                    MeshQuery::Hit hit;
                    if (!query.nearestHit(box, origin, up, 0.0f, true, 0.6f, false, &hit))
                        continue;
                    const Vec3f normal = query.faceNormal(hit.face);
                    if (normal.z >= 0.0f)
                        continue; // the ray met a face looking up: not an underside
                    const Point3f point{origin.x, origin.y, origin.z + hit.t};
                    if (addManualOverhang(model, point, normal, mode)) {
                        ++added;
                        break;
                    }
                }
            }
        }
        if (added == 0)
            return;
        result.islandPoints += added;
        result.overhangs = static_cast<int>(model.overhangs().size());
        model.setSupport(nullptr);
        generateFromOverhangs(model, params, progress, mode, nullptr, result);
        if (!result.ok)
            return;
    }
}

SupportJobResult regenerateSupportsForModel(Model &model, IProgressable *progress, QueryMode mode)
{
    SupportJobResult result;
    result.overhangs = static_cast<int>(model.overhangs().size());
    if (model.overhangs().empty()) {
        result.ok = true;
        return result;
    }
    model.recomputeBounds();
    const SupportParameters &params = model.supportParameters();
    if (!SupportGenerator::checkParameters(params, model.boundingBox(), &result.error))
        return result;
    if (!model.hasValidFaces()) {
        result.error = damagedMeshError();
        return result;
    }
    if (model.faceNormals().size() != model.faces().size())
        model.computeFaceNormals();
    generateFromOverhangs(model, params, progress, mode, nullptr, result);
    return result;
}
