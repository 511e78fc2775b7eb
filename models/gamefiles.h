// The files the game reads from its data folder, each named here once: the
// thirteen models (name, file stem and scale), the glyph font, the music and
// the window's icon, and where each is read from. The model table, start-up
// and the search for the data folder all take their names from here.
#pragma once

#include <string>
#include <vector>

// X(global, "stem", scale) for each model: read from stem.obj and stem.mtl.
#define ORBIVANE_MODELS(X)                                \
    X(planemesh, "plane", 0.002f)                         \
    X(ufo, "ufo", 0.002f)                                 \
    X(ufodamaged, "ufodamaged", 0.002f)                   \
    X(ufo2, "ufo2", 0.001f)                               \
    X(ufo3, "ufo3", 0.002f)                               \
    X(ufo3damaged, "ufo3damaged", 0.002f)                 \
    X(ufo4, "ufo4", 0.004f)                               \
    X(ufo4damaged, "ufo4damaged", 0.004f)                 \
    X(bombmesh, "bomb", 0.001f)                           \
    X(bigufo, "mothership", 0.005f)                       \
    X(bigufodamaged, "mothershipdamaged", 0.005f)         \
    X(explodemesh, "explosion", 0.001f)                   \
    X(missile, "missile", 0.0005f)

#define ORBIVANE_FONT_STEM "myfont"
#define ORBIVANE_MUSIC_FILE "music.mid"
#define ORBIVANE_ICON_FILE "ufoicon.ico"
constexpr const char* gamefontobj = ORBIVANE_FONT_STEM ".obj";  // the glyph font's geometry
constexpr const char* gamefontmtl = ORBIVANE_FONT_STEM ".mtl";  // the glyph font's materials
constexpr const char* gamemusicfile = ORBIVANE_MUSIC_FILE;        // the music, played round and round
constexpr const char* gameiconfile = ORBIVANE_ICON_FILE;          // the window's icon

// Every file above, the models' pairs first.
constexpr const char* gamefiles[] = {
#define ORBIVANE_MODEL_FILES(global, stem, scale) stem ".obj", stem ".mtl",
    ORBIVANE_MODELS(ORBIVANE_MODEL_FILES)
#undef ORBIVANE_MODEL_FILES
    ORBIVANE_FONT_STEM ".obj", ORBIVANE_FONT_STEM ".mtl", ORBIVANE_MUSIC_FILE, ORBIVANE_ICON_FILE,
};

// Where a game file is read from: the working folder, which holds the
// player's files (the folder --data named), and behind it, one after
// another, the folders that hold the files it lacks (the other --data
// folders, then the installed files or the build's). Set once, before the
// models are read; none at first, when every file is read from the working
// folder alone.
void setgamefolders(const std::vector<std::string>& behind);

// The path name is read from: name itself when it stands in the working
// folder, or when it stands in none of the folders behind it (so that its
// box and its line say it is missing where the player's files are); else
// name in the first folder behind that holds it.
std::string gamefile(const char* name);
