// For the renderer test's page: the few platform services the model reader
// and the screens reach, without a window or sound; a box's text goes to
// the console, so that the test's script sees it.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"

void showerror(const char* text) { std::printf("error box: %s\n", text); }

bool pathexists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

std::string joinpath(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string workingfolder() { return "/"; }

bool absolutepath(const std::string& path) { return !path.empty() && path[0] == '/'; }
