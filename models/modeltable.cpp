// The thirteen models, read from the working directory before the game starts,
// in a library of their own so that only programs that want them load them.
#include "models/modeltable.h"

Wavefront planemesh("plane.obj", "plane.mtl", 0.002f);
Wavefront ufo("ufo.obj", "ufo.mtl", 0.002f);
Wavefront ufodamaged("ufodamaged.obj", "ufodamaged.mtl", 0.002f);
Wavefront ufo2("ufo2.obj", "ufo2.mtl", 0.001f);
Wavefront ufo3("ufo3.obj", "ufo3.mtl", 0.002f);
Wavefront ufo3damaged("ufo3damaged.obj", "ufo3damaged.mtl", 0.002f);
Wavefront ufo4("ufo4.obj", "ufo4.mtl", 0.004f);
Wavefront ufo4damaged("ufo4damaged.obj", "ufo4damaged.mtl", 0.004f);
Wavefront bombmesh("bomb.obj", "bomb.mtl", 0.001f);
Wavefront bigufo("mothership.obj", "mothership.mtl", 0.005f);
Wavefront bigufodamaged("mothershipdamaged.obj", "mothershipdamaged.mtl", 0.005f);
Wavefront explodemesh("explosion.obj", "explosion.mtl", 0.001f);
Wavefront missile("missile.obj", "missile.mtl", 0.0005f);
