// What painting the sky costs at start-up: the sample grid, the plain
// one-thread painter and the fast one the game uses, and the whole build of
// the image short of the GL upload. Wall time, since the fast painter's work
// runs on more than one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "backdrop/noise.h"
#include "backdrop/skycube.h"

namespace {

constexpr int skysize = 1024;

// The machine is shared: with repetitions, the fastest run is the one least
// disturbed by others.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

void BM_skysamples(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(buildskysamples());
}
BENCHMARK(BM_skysamples)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);

template <void (*paint)(TextureManager&, const std::vector<Triangle>&, const std::vector<Vector>&)>
void BM_paint(benchmark::State& state) {
    init();
    const std::vector<Triangle> triangles = buildskytriangles();
    const std::vector<Vector> samples = buildskysamples();
    for (auto _ : state) {
        TextureManager image(skysize, skysize, static_cast<int>(triangles.size()));
        paint(image, triangles, samples);
        benchmark::DoNotOptimize(image.pixels);
    }
    state.counters["samples/s"] = benchmark::Counter(static_cast<double>(triangles.size() * samples.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_TEMPLATE(BM_paint, paintskyreference)
    ->Name("BM_paintskyreference")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
// The fast painter on every core, as a sky built on the spot paints, and
// on one thread, as start-up paints it ahead beside the window's making.
void paintonallcores(TextureManager& image, const std::vector<Triangle>& triangles,
                     const std::vector<Vector>& samples) {
    paintsky(image, triangles, samples);
}
void paintononethread(TextureManager& image, const std::vector<Triangle>& triangles,
                      const std::vector<Vector>& samples) {
    paintsky(image, triangles, samples, 1);
}
BENCHMARK_TEMPLATE(BM_paint, paintononethread)
    ->Name("BM_paintskyonethread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK_TEMPLATE(BM_paint, paintonallcores)
    ->Name("BM_paintsky")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// Everything the sky box's constructor does before it uploads the texture.
void BM_skyimage(benchmark::State& state) {
    for (auto _ : state) {
        init();
        const std::vector<Triangle> triangles = buildskytriangles();
        TextureManager image(skysize, skysize, static_cast<int>(triangles.size()));
        paintsky(image, triangles, buildskysamples());
        benchmark::DoNotOptimize(image.pixels);
    }
}
BENCHMARK(BM_skyimage)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
