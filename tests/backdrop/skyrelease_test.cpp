// The sky box lets its texture go: destroyed while the context it was made
// in is current, its texture is deleted with it. Needs a window: run under
// Xvfb on the real SDL platform.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "backdrop/skycube.h"
#include "platform/platform.h"

namespace {

TEST(Skyrelease, DeletesItsTextureWhileItsContextIsCurrent) {
    void* window = openwindow("Orbivane sky release test", 800, 600, nullptr, defaultwindowproc);
    ASSERT_NE(window, nullptr) << "no GL window; run under tests/support/with-xvfb.sh";
    auto* sky = new Skycube;
    const GLuint name = sky->texture;
    ASSERT_NE(name, 0u);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    delete sky;
    EXPECT_EQ(glIsTexture(name), GL_FALSE) << "the sky's texture outlived it";
    closewindow(window);
}

}  // namespace
