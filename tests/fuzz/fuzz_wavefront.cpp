// Fuzzes the model reader: materials, then geometry, from one input split at
// its first zero byte. Afterwards every face kept must name a position, a
// normal and a material the model holds, since drawing reads them unchecked,
// and the bounding box must hold every position.
#include <cstdlib>

#include "models/wavefront.h"
#include "tests/fuzz/splitinput.h"

using fuzzinput::check;
using fuzzinput::nofile;

namespace {

template <class T>
bool inside(int index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Parts parts = fuzzinput::split(data, size);
    if (!parts.mtl || !parts.obj) return 0;
    // The constructor opens files; the fuzzer starts from a model on a missing
    // pair, which the reader leaves empty, and feeds it streams.
    Wavefront model(nofile, nofile, 1.0f);
    model.materials.clear();
    if (!model.readmaterials(parts.mtl.get())) {
        check(model.materials.empty());
        return 0;
    }
    // The scale the game gives most models, so scaling is exercised too.
    model.readgeometry(parts.obj.get(), 0.25f);
    for (const Wavefront::Material& m : model.materials) check(std::memchr(m.name, 0, sizeof m.name) != nullptr);
    for (const Wavefront::Face& f : model.faces) {
        check(inside(f.material, model.materials));
        for (int i = 0; i < 3; ++i) check(inside(f.vertex[i], model.vertices) && inside(f.normal[i], model.normals));
    }
    for (const Vector& v : model.vertices) {
        // NaN positions compare false and move no bound; only numbers are checked.
        if (v[0] != v[0] || v[1] != v[1] || v[2] != v[2]) continue;
        check(v[0] >= model.box.minx && v[0] <= model.box.maxx);
        check(v[1] >= model.box.miny && v[1] <= model.box.maxy);
        check(v[2] >= model.box.minz && v[2] <= model.box.maxz);
    }
    return 0;
}
