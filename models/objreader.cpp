// The OBJ/MTL line and field rules the models and the glyph font share, and
// opening their files: regular files only, so that no path can keep start-up
// reading for ever or waiting on a pipe.
#include "models/objreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

namespace {

// Lines are read in pieces of at most 2047 characters: a longer line is cut
// and the rest of it is looked at as a line of its own.
constexpr int linesize = 2048;

// A keyword counts only at the very start of a line, and case matters.
bool startswith(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// A file counts from 1; anything below that (zero, negative) names nothing.
bool fileindex(int written, int* index) {
    if (written < 1) return false;
    *index = written - 1;
    return true;
}

// Reads the three corners of an "f " line. The line chooses its form by
// whether "//" appears anywhere in it. False when the line does not give all
// three corners' positions and normals: such a line is dropped rather than
// kept with indexes nobody wrote.
bool readface(const char* line, Objface* face) {
    int v[3], n[3];
    if (std::strstr(line, "//") != nullptr) {
        if (std::sscanf(line + 2, "%d//%d %d//%d %d//%d", &v[0], &n[0], &v[1], &n[1], &v[2], &n[2]) != 6)
            return false;
    } else {
        int t[3];
        if (std::sscanf(line + 2, "%d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &n[0], &v[1], &t[1], &n[1], &v[2],
                        &t[2], &n[2]) != 9)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!fileindex(v[i], &face->vertex[i]) || !fileindex(n[i], &face->normal[i])) return false;
    }
    return true;
}

// The three numbers after a keyword; those the line does not give are 0.
Vector readpoint(const char* from, float w) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::sscanf(from, "%f %f %f", &x, &y, &z);
    return Vector{{x, y, z, w}};
}

}  // namespace

Objfile openregular(const char* path) {
    // Without O_NONBLOCK, opening a pipe nobody writes to waits for a writer;
    // with it the open returns at once and the check below turns it away.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // stream reads as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr) ::close(fd);
    return Objfile(file);
}

bool readobjmaterials(std::FILE* mtl, std::vector<Objmaterial>& materials) {
    // The record under construction. A "Ka " before any name appends a
    // material with an empty name.
    Objmaterial current{};
    char line[linesize];
    while (std::fgets(line, linesize, mtl) != nullptr) {
        if (startswith(line, "newmtl ")) {
            // Names are cut at 79 characters so they always fit with their zero byte.
            std::sscanf(line + 7, "%79s", current.name);
        } else if (startswith(line, "Ka ")) {
            // Components a short line does not give are 0, not the last material's.
            current.ambient[0] = current.ambient[1] = current.ambient[2] = 0.0f;
            std::sscanf(line + 3, "%f %f %f", &current.ambient[0], &current.ambient[1], &current.ambient[2]);
            materials.push_back(current);
        }
    }
    if (materials.empty()) {
        showerror("could not find any materials in material file");
        return false;
    }
    return true;
}

Objreader::Objreader(std::FILE* obj, const std::vector<Objmaterial>& materials, float scale)
    : file(obj), scale(scale) {
    // Each name leads to the last record of that name, so a "usemtl " line
    // costs one look-up however many materials there are.
    for (std::size_t i = 0; i < materials.size(); ++i) bynames[materials[i].name] = static_cast<int>(i);
}

Objreader::Line Objreader::next() {
    char line[linesize];
    while (std::fgets(line, linesize, file) != nullptr) {
        if (startswith(line, "v ")) {
            point = readpoint(line + 2, 1.0f);
            point[0] *= scale;
            point[1] *= scale;
            point[2] *= scale;
            return Line::position;
        }
        // "vn" is two characters: the numbers may follow with no blank.
        if (startswith(line, "vn")) {
            point = readpoint(line + 2, 0.0f);
            return Line::normal;
        }
        if (startswith(line, "usemtl ")) {
            char name[80];
            if (std::sscanf(line + 7, "%79s", name) == 1) {
                const auto found = bynames.find(name);
                if (found != bynames.end()) current = found->second;
            }
            continue;
        }
        // Only the first three corners count: a larger polygon keeps its
        // first triangle.
        if (startswith(line, "f ") && readface(line, &face)) {
            face.material = current;
            return Line::face;
        }
    }
    return Line::end;
}

bool faceheld(const Objface& f, std::size_t vertices, std::size_t normals, std::size_t materials) {
    const auto inside = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    bool held = inside(f.material, materials);
    for (int i = 0; i < 3; ++i) held = held && inside(f.vertex[i], vertices) && inside(f.normal[i], normals);
    return held;
}
