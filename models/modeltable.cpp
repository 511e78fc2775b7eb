// The thirteen models, read from the working directory before the game starts,
// in a library of their own so that only programs that want them load them.
#include "models/modeltable.h"

#define ORBIVANE_READ_MODEL(global, stem, scale) Wavefront global(stem ".obj", stem ".mtl", scale);
ORBIVANE_MODELS(ORBIVANE_READ_MODEL)
#undef ORBIVANE_READ_MODEL
