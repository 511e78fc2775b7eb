// The text screens: the menu with its rocking saucer cursor, the instructions,
// and the pause, loss and win messages drawn over the frozen game; and the
// menu's highlight, its cursor's phase and the font every screen writes with.
#include <GL/gl.h>

#include <cmath>

#include "models/modeltable.h"
#include "models/newfont.h"
#include "screens/screens.h"

int menusel = 0;
std::atomic<float> menuselrotatetime{0.0f};
Newfont* nf = nullptr;

namespace {

constexpr float spacing = 0.05f;
constexpr float spacewidth = 0.3f;

void white() { glColor3f(1, 1, 1); }
void green() { glColor3f(0.1f, 1, 0.1f); }

void lefttext(const char* text) {
    if (nf != nullptr) nf->drawstring(text, spacing, spacewidth);
}

// Text keeps its exact colour and lies over whatever was drawn before.
void begintext() {
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

void endtext() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

// Height of the cursor beside each menu entry, at the depth the game draws saucers.
constexpr float cursory[] = {0.005f, -0.125f, -0.25f};

void drawendscreen(const char* headline) {
    begintext();
    glPushMatrix();
    glTranslatef(0, 0.5f, -3);
    white();
    centertext(headline);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0, -1, -9);
    centertext("Press Enter to return to main menu");
    glPopMatrix();
    endtext();
}

}  // namespace

void centertext(const char* text) {
    if (nf == nullptr) return;
    glPushMatrix();
    const float w = nf->getwidth(text, spacing, spacewidth);
    glTranslatef(static_cast<float>(w / -2.0), 0, 0);
    nf->drawstring(text, spacing, spacewidth);
    glPopMatrix();
}

void drawgamemenu() {
    begintext();
    glPushMatrix();
    glTranslatef(0, 0.25f, -8);
    glTranslatef(-1.1f, 0, 0);
    white();
    const char* entries[] = {"Play", "Instructions", "Exit"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) glTranslatef(0, -1, 0);
        glPushMatrix();
        lefttext(entries[i]);
        glPopMatrix();
    }
    glTranslatef(0, 3, 4);
    green();
    glTranslatef(1.1f, 0, 0);
    glPushMatrix();
    centertext("Orbivane");
    glPopMatrix();
    glPopMatrix();

    // The cursor: the enemies' saucer, lit, beside the highlighted entry.
    glPushMatrix();
    const int sel = menusel >= 0 && menusel <= 2 ? menusel : 0;
    glTranslatef(-0.3f, cursory[sel], -1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glRotatef(static_cast<float>(std::sin(menuselrotatetime.load()) * 30.0), 1, 0, 0);
    ufo.draw();
    glPopMatrix();
}

void drawinstructions() {
    begintext();
    glPushMatrix();
    glTranslatef(0, 2.25f, -7);
    green();
    centertext("Instructions");
    white();
    // The other lines sit twice as far away, so the heading shows twice their size.
    glTranslatef(0, 0, -7);
    const char* lines[] = {"Left and right arrow to move", "Right CTRL to fire", "P to pause or unpause"};
    for (const char* line : lines) {
        glTranslatef(0, -1.25f, 0);
        centertext(line);
    }
    green();
    glTranslatef(0, -1.25f, 0);
    centertext("Press Enter to return to main menu");
    glPopMatrix();
    // Lighting back on before depth testing, the reverse of the other text
    // screens' order; the picture is the same either way.
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void drawpausedscreen() {
    begintext();
    glPushMatrix();
    glTranslatef(-1.2f, 0.25f, -2);
    white();
    lefttext("Paused");
    glPopMatrix();
    endtext();
}

void drawyoulose() { drawendscreen("Game over"); }

void drawyouwin() { drawendscreen("You win!"); }
