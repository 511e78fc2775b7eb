// How reading grows with the files: a pair of n materials and 15 n "usemtl "
// lines (the ratio of a 20,000-material, 300,000-line pair that once kept
// start-up busy for twenty seconds), read by the model reader and by the font
// reader. Both must grow linearly: the fitted complexity is printed as O(N).
//   bench_models [--benchmark_filter=Model]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "models/newfont.h"
#include "models/wavefront.h"
#include "tests/support/fakeplatform.h"

namespace {

struct Fileclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Fileclose>;

File memoryfile(const std::string& text) {
    return File(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

struct Pair {
    std::string mtl;
    std::string obj;
};

// n materials with names of 16 characters, then one triangle in the font's
// band of glyph 0 and 15 n "usemtl " lines, each followed by a face that uses
// the material it names. The names are visited in a scattered order, and
// every tenth line names a material that does not exist.
const Pair& pairof(int n) {
    static std::map<int, Pair> made;
    Pair& pair = made[n];
    if (!pair.mtl.empty()) return pair;
    char line[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "newmtl material%08d\nKa 0.5 0.25 %d\n", i, i % 2);
        pair.mtl += line;
    }
    pair.obj = "v 0 -0.5 0\nv 1 -0.5 0\nv 0 -0.25 0\nvn 0 0 -1\n";
    const long lines = 15L * n;
    for (long i = 0; i < lines; ++i) {
        if (i % 10 == 9)
            std::snprintf(line, sizeof line, "usemtl missing%08ld\n", i);
        else
            std::snprintf(line, sizeof line, "usemtl material%08ld\n", (i * 7919) % n);
        pair.obj += line;
        pair.obj += "f 1//1 2//1 3//1\n";
    }
    return pair;
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n = 1250; n <= 20000; n *= 2) b->Arg(n);
    b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

void modelread(benchmark::State& state) {
    const Pair& pair = pairof(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Wavefront model("", "", 1.0f);
        model.readmaterials(memoryfile(pair.mtl).get());
        model.readgeometry(memoryfile(pair.obj).get(), 1.0f);
        benchmark::DoNotOptimize(model.faces.data());
    }
    // The empty model and font of each pass recorded a missing-file box.
    fake::reset();
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(pair.mtl.size() + pair.obj.size()));
}
BENCHMARK(modelread)->Apply(sizes);

void fontread(benchmark::State& state) {
    const Pair& pair = pairof(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto font = std::make_unique<Newfont>("", "", 1.0f);
        font->resetextents();
        font->readmaterials(memoryfile(pair.mtl).get());
        font->readgeometry(memoryfile(pair.obj).get(), 1.0f);
        font->buildcharmap();
        benchmark::DoNotOptimize(font->glyphs[0].data());
    }
    // The empty model and font of each pass recorded a missing-file box.
    fake::reset();
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(pair.mtl.size() + pair.obj.size()));
}
BENCHMARK(fontread)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
