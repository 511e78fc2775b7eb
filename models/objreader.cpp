// The OBJ/MTL line and field rules the models and the glyph font share, and
// opening their files: regular files only, so that no path can keep start-up
// reading for ever or waiting on a pipe.
#include "models/objreader.h"

#include "models/floatreader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/platform.h"
#include "platform/regularfile.h"

namespace {

// Lines are read in pieces of at most 2047 characters: a longer line is cut
// and the rest of it is looked at as a line of its own.
constexpr int linesize = 2048;

// The next piece of a line, as fgets takes it: at most 2047 characters, the
// line's end included; false at the file's end. A piece that fills the
// buffer without the line's end, with more of the file after it, is a line
// longer than a read takes: longline is set. The last byte is marked
// first, since only a full read writes the terminating zero there; so the
// test holds for pieces with zero bytes in them too.
bool readpiece(std::FILE* file, char (&line)[linesize], bool* longline) {
    line[linesize - 1] = 1;
    if (std::fgets(line, linesize, file) == nullptr) return false;
    if (line[linesize - 1] == '\0' && line[linesize - 2] != '\n') {
        const int next = std::getc(file);
        if (next != EOF) {
            std::ungetc(next, file);
            *longline = true;
        }
    }
    return true;
}

// A keyword counts only at the very start of a line, and case matters.
bool startswith(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// The blanks that may stand before a number or a name: space, tab, the
// line's end and the three rarer ones, whatever the locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads one number from at on, after any blanks, moving at past it: an
// index (int) or a component (float, in plain or exponent notation, or inf
// or nan). The same in every locale: the decimal point is always '.'. The
// number may carry one sign, '+' or '-'. One that its type cannot hold (an
// index beyond 2147483647 either way, a float beyond 3.4e38 either way or
// so near 0 that it would read as 0) is out of range and counts as no
// number. False, with at and value where they were, when there is none.
template <typename Number>
bool readnumber(const char*& at, const char* end, Number& value) {
    const char* from = at;
    while (from != end && blank(*from)) ++from;
    // from_chars takes no '+', so it is stepped over here; "+-1" and "++1"
    // stay no number.
    if (from != end && *from == '+' && end - from > 1 && from[1] != '-' && from[1] != '+') ++from;
    Number number{};
    if constexpr (std::is_same_v<Number, float>) {
        // The game's own reader: not every standard library has floats in from_chars.
        const char* after = readfloat(from, end, &number);
        if (after == nullptr) return false;
        at = after;
    } else {
        static_assert(std::is_integral_v<Number>, "the models hold floats and integers");
        const std::from_chars_result read = std::from_chars(from, end, number);
        if (read.ec != std::errc{}) return false;
        at = read.ptr;
    }
    value = number;
    return true;
}

// Takes text at at exactly, with no blanks before it, moving at past it.
bool literal(const char*& at, const char* end, const char* text) {
    const std::size_t length = std::strlen(text);
    if (static_cast<std::size_t>(end - at) < length || std::memcmp(at, text, length) != 0) return false;
    at += length;
    return true;
}

// The name after a keyword: its first word, cut at 79 characters so that it
// always fits with its zero byte. False, and name untouched, when the line
// holds no word.
bool readname(const char* from, char (&name)[80]) {
    while (*from != '\0' && blank(*from)) ++from;
    std::size_t length = 0;
    while (length < sizeof name - 1 && from[length] != '\0' && !blank(from[length])) ++length;
    if (length == 0) return false;
    std::memcpy(name, from, length);
    name[length] = '\0';
    return true;
}

// A file counts from 1; anything below that (zero, negative) names nothing.
bool fileindex(int written, int* index) {
    if (written < 1) return false;
    *index = written - 1;
    return true;
}

// Reads the three corners of an "f " line. The line chooses its form by
// whether "//" appears anywhere in it: "v//n" corners, or "v/t/n" corners;
// blanks may stand before each number but not before a '/'. False when the
// line does not give all three corners' positions and normals, or gives an
// index out of range: such a line is dropped rather than kept with indexes
// nobody wrote. What follows the third corner is not looked at.
bool readface(const char* line, Objface* face) {
    const char* const end = line + std::strlen(line);
    const bool nottextured = std::strstr(line, "//") != nullptr;
    const char* at = line + 2;
    Objface read{};
    for (int i = 0; i < 3; ++i) {
        int v = 0, t = 0, n = 0;
        bool corner = readnumber(at, end, v);
        if (nottextured)
            corner = corner && literal(at, end, "//") && readnumber(at, end, n);
        else
            corner = corner && literal(at, end, "/") && readnumber(at, end, t) &&
                     literal(at, end, "/") && readnumber(at, end, n);
        if (!corner || !fileindex(v, &read.vertex[i]) || !fileindex(n, &read.normal[i])) return false;
    }
    std::copy(read.vertex, read.vertex + 3, face->vertex);
    std::copy(read.normal, read.normal + 3, face->normal);
    return true;
}

// The three numbers after a keyword, read until the first thing that is no
// number or is out of range: those the line does not give are 0, so the
// line keeps its place in the count faces refer to.
void readthree(const char* from, float (&three)[3]) {
    const char* const end = from + std::strlen(from);
    three[0] = three[1] = three[2] = 0.0f;
    for (float& number : three)
        if (!readnumber(from, end, number)) break;
}

}  // namespace

Objfile openregular(const char* path) {
    return Objfile(openregularstream(path));
}

void namefile(const char* what, const char* file) {
    std::string path = file;
    if (!absolutepath(path)) {
        const std::string here = workingfolder();
        if (!here.empty()) path = joinpath(here, path);
    }
    std::fprintf(stderr, "orbivane: %s: %s\n", what, path.c_str());
}

bool readobjmaterials(std::FILE* mtl, std::vector<Objmaterial>& materials, bool* longline) {
    // The record under construction. A "Ka " before any name appends a
    // material with an empty name.
    Objmaterial current{};
    char line[linesize];
    bool cut = false;
    while (readpiece(mtl, line, &cut)) {
        if (startswith(line, "newmtl ")) {
            // A line without a name leaves the record's name as it was.
            readname(line + 7, current.name);
        } else if (startswith(line, "Ka ")) {
            // Components a short line does not give are 0, not the last material's.
            readthree(line + 3, current.ambient);
            materials.push_back(current);
        }
    }
    if (longline != nullptr && cut) *longline = true;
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
    while (readpiece(file, line, &longline)) {
        float three[3];
        if (startswith(line, "v ")) {
            readthree(line + 2, three);
            point = Vector{{three[0] * scale, three[1] * scale, three[2] * scale, 1.0f}};
            return Line::position;
        }
        // "vn" is two characters: the numbers may follow with no blank.
        if (startswith(line, "vn")) {
            readthree(line + 2, three);
            point = Vector{{three[0], three[1], three[2], 0.0f}};
            return Line::normal;
        }
        if (startswith(line, "usemtl ")) {
            char name[80];
            if (readname(line + 7, name)) {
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
