// The thirteen models, read from the working directory before the game starts,
// in a library of their own so that only programs that want them load them.
#include "models/modeltable.h"

// The folder the names are taken from, with its trailing slash: the working
// folder in the game; a program that reads the models from elsewhere (the
// recordings' fuzzer) names its own.
#ifndef ORBIVANE_MODELS_FOLDER
#define ORBIVANE_MODELS_FOLDER ""
#endif

#define ORBIVANE_READ_MODEL(global, stem, scale) \
    Wavefront global(ORBIVANE_MODELS_FOLDER stem ".obj", ORBIVANE_MODELS_FOLDER stem ".mtl", scale);
ORBIVANE_MODELS(ORBIVANE_READ_MODEL)
#undef ORBIVANE_READ_MODEL
