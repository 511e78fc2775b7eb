// The thirteen models, read from the data folder before the game starts,
// in a library of their own so that only programs that want them load them.
#include "models/modeltable.h"

// The folder the names are taken from, with its trailing slash: the working
// folder in the game; a program that reads the models from elsewhere (the
// recordings' fuzzer) names its own.
#ifndef ORBIVANE_MODELS_FOLDER
#define ORBIVANE_MODELS_FOLDER ""
#endif

// Each file is looked for where gamefile says (models/gamefiles.h).
#define ORBIVANE_READ_MODEL(global, stem, scale)                                                     \
    Wavefront global(gamefile(ORBIVANE_MODELS_FOLDER stem ".obj").c_str(),                          \
                     gamefile(ORBIVANE_MODELS_FOLDER stem ".mtl").c_str(), scale);
ORBIVANE_MODELS(ORBIVANE_READ_MODEL)
#undef ORBIVANE_READ_MODEL
