// The game's thirteen models as the generator builds them, in model units
// before the game's scale factor.
#pragma once

#include "tools/modelgen/mesh.h"

// The player's fighter, seen from above: nose +y, top +z.
Mesh buildplane();
// The player's missile: points +y, spins about y.
Mesh buildmissile();
// An enemy bomb, falling nose first along -y.
Mesh buildbomb();
// A fiery burst, the same from every side.
Mesh buildexplosion();

// The saucers: disc in the x-z plane, dome up (+y), seen from the side.
Mesh buildufo(bool damaged);
Mesh buildufo2();
Mesh buildufo3(bool damaged);
Mesh buildufo4(bool damaged);
Mesh buildmothership(bool damaged);
