// The thirteen models, read from the working directory before the game starts,
// in a library of their own so that only programs that want them load them.
#include "models/modeltable.h"

// The folder the names are taken from, with its trailing slash: the working
// folder in the game; a program that reads the models from elsewhere (the
// recordings' fuzzer) names its own.
#ifndef ORBIVANE_MODELS_FOLDER
#define ORBIVANE_MODELS_FOLDER ""
#endif

Wavefront planemesh(ORBIVANE_MODELS_FOLDER "plane.obj", ORBIVANE_MODELS_FOLDER "plane.mtl", 0.002f);
Wavefront ufo(ORBIVANE_MODELS_FOLDER "ufo.obj", ORBIVANE_MODELS_FOLDER "ufo.mtl", 0.002f);
Wavefront ufodamaged(ORBIVANE_MODELS_FOLDER "ufodamaged.obj", ORBIVANE_MODELS_FOLDER "ufodamaged.mtl", 0.002f);
Wavefront ufo2(ORBIVANE_MODELS_FOLDER "ufo2.obj", ORBIVANE_MODELS_FOLDER "ufo2.mtl", 0.001f);
Wavefront ufo3(ORBIVANE_MODELS_FOLDER "ufo3.obj", ORBIVANE_MODELS_FOLDER "ufo3.mtl", 0.002f);
Wavefront ufo3damaged(ORBIVANE_MODELS_FOLDER "ufo3damaged.obj", ORBIVANE_MODELS_FOLDER "ufo3damaged.mtl", 0.002f);
Wavefront ufo4(ORBIVANE_MODELS_FOLDER "ufo4.obj", ORBIVANE_MODELS_FOLDER "ufo4.mtl", 0.004f);
Wavefront ufo4damaged(ORBIVANE_MODELS_FOLDER "ufo4damaged.obj", ORBIVANE_MODELS_FOLDER "ufo4damaged.mtl", 0.004f);
Wavefront bombmesh(ORBIVANE_MODELS_FOLDER "bomb.obj", ORBIVANE_MODELS_FOLDER "bomb.mtl", 0.001f);
Wavefront bigufo(ORBIVANE_MODELS_FOLDER "mothership.obj", ORBIVANE_MODELS_FOLDER "mothership.mtl", 0.005f);
Wavefront bigufodamaged(ORBIVANE_MODELS_FOLDER "mothershipdamaged.obj", ORBIVANE_MODELS_FOLDER "mothershipdamaged.mtl", 0.005f);
Wavefront explodemesh(ORBIVANE_MODELS_FOLDER "explosion.obj", ORBIVANE_MODELS_FOLDER "explosion.mtl", 0.001f);
Wavefront missile(ORBIVANE_MODELS_FOLDER "missile.obj", ORBIVANE_MODELS_FOLDER "missile.mtl", 0.0005f);
