// modelgen: writes the game's thirteen models as OBJ/MTL pairs into the
// folder named on the command line. Every run writes the same bytes, so the
// committed assets can be checked against a fresh run.
#include <cstdio>
#include <string>

#include "tools/modelgen/models.h"

namespace {

struct Model {
    const char* file;   // file name without .obj or .mtl
    const char* about;  // one line for the files' heads
    Mesh (*build)();
};

const Model models[] = {
    {"plane", "the player's fighter, nose +y, top +z; game scale 0.002", buildplane},
    {"ufo", "silver dome saucer; game scale 0.002", [] { return buildufo(false); }},
    {"ufodamaged", "silver dome saucer, damaged; game scale 0.002", [] { return buildufo(true); }},
    {"ufo2", "green ring saucer; game scale 0.001", buildufo2},
    {"ufo3", "golden bell saucer on three pods; game scale 0.002", [] { return buildufo3(false); }},
    {"ufo3damaged", "golden bell saucer, damaged; game scale 0.002", [] { return buildufo3(true); }},
    {"ufo4", "crimson gunship saucer; game scale 0.004", [] { return buildufo4(false); }},
    {"ufo4damaged", "crimson gunship saucer, damaged; game scale 0.004", [] { return buildufo4(true); }},
    {"bomb", "enemy bomb, nose -y; game scale 0.001", buildbomb},
    {"mothership", "the mothership; game scale 0.005", [] { return buildmothership(false); }},
    {"mothershipdamaged", "the mothership, damaged; game scale 0.005", [] { return buildmothership(true); }},
    {"explosion", "explosion burst; game scale 0.001", buildexplosion},
    {"missile", "the player's missile, nose +y; game scale 0.0005", buildmissile},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelgen <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const Model& model : models) {
        if (!writemodel(model.build(), dir, model.file, model.about)) {
            std::fprintf(stderr, "modelgen: could not write %s/%s.obj and .mtl\n", dir.c_str(), model.file);
            return 1;
        }
    }
    return 0;
}
