// The per-model cost of a scene of many small models, as a project of 5,000 or 20,000
// one-triangle models brings: adding them to the scene, gathering the print meshes and writing
// the work package. Counter: models per second; it stays flat when the cost is linear. And how
// many copies of a part the automatic layout keeps on the platform.
#include "geometry/DModelOperator.h"
#include "geometry/DModelPacker.h"
#include "geometry/DScene.h"
#include "geometry/Mesh3D.h"
#include "geometry/Model.h"
#include "slicing/DlpSliceManager.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{

DScene::ModelList oneTriangleModels(int count)
{
    DScene::ModelList models;
    for (int i = 0; i < count; ++i) {
        auto model = std::make_shared<Model>();
        const float x = float(i % 100) * 0.9f - 45.0f;
        const float y = float((i / 100) % 50) - 25.0f;
        model->vertices() = {{x, y, 0}, {x + 0.5f, y, 0}, {x, y + 0.5f, 0.5f}};
        model->faces() = {Face{{0, 1, 2}}};
        model->recomputeBounds();
        models.push_back(model);
    }
    return models;
}

void BM_AddModelsToScene(benchmark::State &state)
{
    const DScene::ModelList models = oneTriangleModels(int(state.range(0)));
    for (auto _ : state) {
        DScene scene;
        scene.addModels(models);
        benchmark::DoNotOptimize(scene.printMeshes().size());
    }
    state.counters["models_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportScene(benchmark::State &state)
{
    const DScene::ModelList models = oneTriangleModels(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        DScene scene;
        scene.addModels(models);
        OrvaneDlp::SliceJob job;
        for (const auto &mesh : scene.printMeshes())
            job.meshes.push_back(mesh);
        QString error;
        if (!OrvaneDlp::exportVxpr(dir.filePath("scene.vxpr"), job, nullptr, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["models_per_s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// How many copies of a 20 x 20 mm part the automatic layout keeps on the 96 x 54 mm platform
// with a 2 mm gap: with the bin that only grows (arg 0) and with the platform tried first when
// that bin ends too wide (arg 1). Counter: the most copies laid out with none beyond the edge.
void BM_LayoutCopiesOnPlatform(benchmark::State &state)
{
    const PlatformSize platform{96, 54, 160};
    int most = 0;
    for (auto _ : state) {
        most = 0;
        for (int n = 1; n <= 40; ++n) {
            std::list<std::shared_ptr<Model>> models;
            for (int i = 0; i < n; ++i) {
                auto model = std::make_shared<Model>();
                model->vertices() = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 5}};
                model->faces() = {Face{{0, 1, 2}}, Face{{0, 2, 3}}};
                model->recomputeBounds();
                models.push_back(model);
            }
            DModelPacker packer(platform.y, state.range(0) ? platform.x : 3.4028235e38f);
            packer.setSpacing(2);
            packer.layout(models);
            bool inside = true;
            for (const auto &m : models)
                inside = inside && !DModelOperator::isOutOfBounds(m->boundingBox(), platform);
            if (inside)
                most = n;
        }
    }
    state.counters["copies_on_platform"] = most;
}

} // namespace

BENCHMARK(BM_AddModelsToScene)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportScene)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_LayoutCopiesOnPlatform)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
