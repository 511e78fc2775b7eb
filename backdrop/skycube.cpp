// The sky box: built once at start-up (its triangles, its painted texture
// uploaded to GL), drawn first in every game frame, and turned one step per
// tick.
#include "backdrop/skycube.h"

#include <GL/gl.h>

#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "backdrop/noise.h"

Skycube* skycube = nullptr;

namespace {

// The painted image is 1024 texels square, for twelve triangles: 3 by 3
// cells of 341 texels, the third row of cells left empty.
constexpr int skysize = 1024;

// The sky's image as painted: the noise table filled, the triangles and the
// atlas with its pixels.
struct Paintedsky {
    std::vector<Triangle> triangles;
    TextureManager image{skysize, skysize, 12};
};

// Paints on every core, or on as many threads as asked for.
std::unique_ptr<Paintedsky> paint(int threads) {
    auto sky = std::make_unique<Paintedsky>();
    init();
    sky->triangles = buildskytriangles();
    paintsky(sky->image, sky->triangles, buildskysamples(), threads);
    return sky;
}

// The image being painted ahead, if paintskyahead was called; main thread only.
std::future<std::unique_ptr<Paintedsky>> ahead;

}  // namespace

void paintskyahead() {
    if (ahead.valid()) return;
    // Painted by one thread beside the main thread, which makes the window
    // meanwhile; a sky built without it is painted on every core.
    std::packaged_task<std::unique_ptr<Paintedsky>()> task([] { return paint(1); });
    std::future<std::unique_ptr<Paintedsky>> result = task.get_future();
    try {
        // Detached: a program that ends before its sky is built does not wait for it.
        std::thread(std::move(task)).detach();
        ahead = std::move(result);
    } catch (const std::system_error&) {
        // No thread to spare: the Skycube paints its image itself.
    }
}

// The rows go up under the default unpack alignment of 4 bytes, which the
// sky's rows of 1024 RGB texels, 3072 bytes, meet.
unsigned uploadsky(const TextureManager& painted) {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, painted.width, painted.height, 0, GL_RGB, GL_UNSIGNED_BYTE, painted.pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

Skycube::Skycube() : texture(0), angle(0) {
    std::unique_ptr<Paintedsky> painted = ahead.valid() ? ahead.get() : paint(0);
    triangles = std::move(painted->triangles);
    texture = uploadsky(painted->image);
    // Drawing needs only the geometry; the 3 MiB image goes with painted.
    atlas.copygeometry(painted->image);
}

Skycube::~Skycube() {
    // glGetString answers only while a context is current.
    if (texture != 0 && glGetString(GL_VERSION) != nullptr) glDeleteTextures(1, &texture);
}

void Skycube::draw() {
    glPushMatrix();
    glDisable(GL_LIGHTING);
    // With the caller's step back by one unit, the turn happens about the eye.
    glTranslatef(0, 0, 1);
    glColor3f(1, 1, 1);
    glRotatef(-angle, 1, 0, 0);
    // The cube's centre at the eye: every face lies 0.5 away, beyond the near plane.
    glTranslatef(-0.5f, -0.5f, -0.5f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < static_cast<int>(triangles.size()); ++i) {
        const Triangle& t = triangles[i];
        float s[3], tc[3];
        insettexcoords(atlas, i, s, tc);
        for (int j = 0; j < 3; ++j) {
            glNormal3f(t.normal[0], t.normal[1], t.normal[2]);
            glTexCoord2f(s[j], tc[j]);
            glVertex3f(t.vertex[j][0], t.vertex[j][1], t.vertex[j][2]);
        }
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}

void Skycube::scrolldown() { angle = static_cast<float>(angle + 0.2); }
