// The page's sound while it has none of its own: every sound and the music
// are silent, and the game plays on. The carried sounds are still known by
// name, so start-up finds its explosion as anywhere else.
#include "platform/platform.h"
#include "platform/resources.h"

bool hassound(const char* name) { return findresource(name, "WAVE") != nullptr; }

void playsound(const char*) {}

void setmuted(bool) {}

void readmusicahead(const char*) {}

bool openmusic(const char*) { return false; }

bool playmusic() { return false; }

