// Definitions of the shell's globals.
#include "shell/globals.h"

int window_width = 800;
int window_height = 600;
std::atomic<bool> musicrolling{false};
bool soundmuted = false;
