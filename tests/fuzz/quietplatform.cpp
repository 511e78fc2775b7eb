// The one platform service the readers call, for the fuzz targets: the error
// box shows nothing and records nothing, so memory stays flat over millions
// of inputs.
#include "platform/platform.h"

void showerror(const char*) {}
