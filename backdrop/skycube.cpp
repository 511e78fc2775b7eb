// The sky box's scroll step; painting and drawing land with the sky itself.
#include "backdrop/skycube.h"

void Skycube::scrolldown() { angle = static_cast<float>(angle + 0.2); }
