// Hollowing a scan-like model of 868,560 faces (a bumpy sphere 50 mm across, 1,000 layers at
// 0.05 mm) with 2 mm walls against one slicing pass of the same model: the slicing alone, the
// slicing with the hollowing (the model is sliced once either way), and what hollowing adds.
// Peak memory (VmHWM, reset before each case) is printed per case; run one benchmark per process
// (--benchmark_filter) for a clean peak of that case alone.
#include "slicing/DlpSliceManager.h"

#include "geometry/Mesh3D.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{

constexpr double kRadius = 25.0;
constexpr int kStacks = 330;
constexpr int kSlices = 1320; // 2 * 330 * 1320 - 2 * 1320 = 868,560 faces

// A UV sphere whose radius wanders by 4 % in a smooth pattern, as a scanned bust's would.
std::shared_ptr<Mesh3D> scanLike()
{
    static std::shared_ptr<Mesh3D> mesh;
    if (mesh)
        return mesh;
    mesh = std::make_shared<Mesh3D>();
    const auto at = [](int i, int j) {
        const double th = M_PI * i / kStacks, ph = 2.0 * M_PI * j / kSlices;
        const double r = kRadius * (1.0 + 0.04 * std::sin(7.0 * th) * std::cos(5.0 * ph));
        return Point3f{float(48.0 + r * std::sin(th) * std::cos(ph)),
                       float(27.0 + r * std::sin(th) * std::sin(ph)),
                       float(kRadius * 1.04 - r * std::cos(th))};
    };
    std::vector<Point3f> &v = mesh->vertices();
    std::vector<Face> &f = mesh->faces();
    const auto tri = [&](const Point3f &a, const Point3f &b, const Point3f &c) {
        const uint32_t n = uint32_t(v.size());
        v.push_back(a);
        v.push_back(b);
        v.push_back(c);
        Face face;
        face.v[0] = n;
        face.v[1] = n + 1;
        face.v[2] = n + 2;
        f.push_back(face);
    };
    for (int i = 0; i < kStacks; ++i)
        for (int j = 0; j < kSlices; ++j) {
            const Point3f a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (i > 0)
                tri(a, c, d);
            if (i < kStacks - 1)
                tri(a, b, c);
        }
    mesh->recomputeBounds();
    return mesh;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double highWaterMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Slices the model (hollowed with 2 mm walls when hollow is set); the time in seconds.
double slice(bool hollow, OrvaneDlp::HollowReport *report)
{
    OrvaneDlp::SliceJob job;
    job.meshes = {scanLike()};
    if (hollow) {
        Lamellor::HollowParams params;
        params.enabled = true;
        params.wallMm = 2.0;
        job.hollowModels.push_back({scanLike(), QStringLiteral("scan"), params});
        job.hollowVisitor = [report](const OrvaneDlp::HollowReport &r) { *report = r; };
    }
    size_t layers = 0;
    job.layerVisitor = [&layers](int, double, const std::vector<Lamellor::SlicePart> &) {
        ++layers;
    };
    const auto start = std::chrono::steady_clock::now();
    QString error;
    OrvaneDlp::sliceLayers(job, nullptr, &error);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double g_sliceSeconds = 0.0;

void BM_SliceOnce(benchmark::State &state)
{
    scanLike();
    resetPeak();
    double seconds = 0.0;
    for (auto _ : state)
        seconds = slice(false, nullptr);
    g_sliceSeconds = seconds;
    state.counters["faces"] = double(scanLike()->faces().size());
    state.counters["peak_MiB"] = highWaterMiB();
}

void BM_SliceHollowed(benchmark::State &state)
{
    scanLike();
    resetPeak();
    OrvaneDlp::HollowReport report;
    double seconds = 0.0;
    for (auto _ : state)
        seconds = slice(true, &report);
    state.counters["peak_MiB"] = highWaterMiB();
    state.counters["solid_ml"] = report.solidVolumeMm3 / 1000.0;
    state.counters["hollowed_ml"] = report.hollowVolumeMm3 / 1000.0;
    state.counters["cavities"] = double(report.cavities.size());
    if (g_sliceSeconds > 0.0) {
        state.counters["added_s"] = seconds - g_sliceSeconds;
        state.counters["added_per_slicing_pass"] = (seconds - g_sliceSeconds) / g_sliceSeconds;
    }
}

} // namespace

BENCHMARK(BM_SliceOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SliceHollowed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
