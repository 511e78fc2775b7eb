// Definitions of the shell's shared words and pointers.
#include "shell/globals.h"

std::atomic<int> gamestate{statemenu};
std::atomic<long> physicsgoal{0};
long physicsactual = 0;
std::atomic<float> menuselrotatetime{0.0f};
int window_width = 800;
int window_height = 600;
int menusel = 0;
std::atomic<bool> musicrolling{false};
Newfont* nf = nullptr;
Skycube* skycube = nullptr;
