// The game in play: the sky, then every explosion, missile, the plane, bombs,
// enemies and wrecks at their places on the play plane, then the health text.
#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "backdrop/skycube.h"
#include "models/modeltable.h"
#include "models/newfont.h"
#include "screens/screens.h"
#include "sim/world.h"

namespace {

// Letter spacing and space width of every text in the game.
constexpr float spacing = 0.05f;
constexpr float spacewidth = 0.3f;

void drawplane() {
    glPushMatrix();
    glTranslatef(0, -0.4f, 0);
    glTranslatef(shipx, 0, 0);
    // The bank turns by the square of shipangle, keeping its sign.
    float bank = 0;
    if (shipangle > 0) bank = shipangle * shipangle;
    else if (shipangle < 0) bank = -(shipangle * shipangle);
    const float sway = static_cast<float>(std::sin(theta / 20.0) * 10.0);
    glRotatef(sway, 0, 1, 0);
    glRotatef(bank, 0, 1, 0);
    planemesh.draw();
    glPopMatrix();
}

void drawhealth() {
    glDisable(GL_DEPTH_TEST);
    glPushMatrix();
    glTranslatef(-8, 5.5f, -10);
    char text[32];
    std::snprintf(text, sizeof text, "Health: %d%%", health);
    // Lighting stays on: the white text shows mostly the ambient grey.
    glColor3f(1, 1, 1);
    if (nf != nullptr) nf->drawstring(text, spacing, spacewidth);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void drawbackdrop() {
    // The sky neither tests nor writes depth and shows both faces.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (skycube != nullptr) skycube->draw();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void drawgamescreen() {
    glPushMatrix();
    // The play plane z = 0 lies one unit in front of the eye.
    glTranslatef(0, 0, -1);
    drawbackdrop();

    for (const Explosion& e : explosions) {
        glPushMatrix();
        glTranslatef(e.x, e.y, 0);
        explodemesh.draw();
        glPopMatrix();
    }
    for (const Missile& m : missiles) {
        glPushMatrix();
        glTranslatef(m.x, m.y, -0.01f);
        glRotatef(theta * 5, 0, 1, 0);
        missile.draw();
        glPopMatrix();
    }
    drawplane();
    // The steering keys must be seen held again by a later tick.
    shipa = 0;
    for (const Bomb& b : bombs) {
        glPushMatrix();
        glTranslatef(b.x, b.y, 0);
        bombmesh.draw();
        glPopMatrix();
    }
    for (const Enemy& e : enemies) {
        glPushMatrix();
        glTranslatef(e.x, e.y, 0);
        // Rocks between 2 and 32 degrees toward the viewer.
        const float tilt = static_cast<float>(std::sin(e.tiltphase + theta / 20.0) * 15.0 + 17.0);
        glRotatef(tilt, 1, 0, 0);
        if (e.hits == 1 && e.damaged != nullptr) e.damaged->draw();
        else if (e.model != nullptr) e.model->draw();
        glPopMatrix();
    }
    for (const FallingEnemy& f : fallingenemies) {
        glPushMatrix();
        glTranslatef(f.x, f.y, f.z);
        glRotatef(-f.spin, 1, 0, 0);
        if (f.model != nullptr) f.model->draw();
        glPopMatrix();
    }
    drawhealth();
    glPopMatrix();
}
