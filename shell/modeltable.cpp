// The thirteen models, read from the working directory before the game starts,
// and the five entity lists after them. Kept in one file so their order of
// construction (and the reverse order of destruction at exit) is fixed.
#include <vector>

#include "models/wavefront.h"
#include "shell/globals.h"
#include "sim/world.h"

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

std::vector<Missile> missiles;
std::vector<Enemy> enemies;
std::vector<Explosion> explosions;
std::vector<FallingEnemy> fallingenemies;
std::vector<Bomb> bombs;
