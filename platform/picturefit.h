// Fitting the game's picture into a window or a screen of any size: scaled
// uniformly by the largest factor that fits, centred, with bars on the two
// sides left over; and a point of the window taken back into the picture's
// own pixels, where the game measures its clicks. No SDL in it, so every
// size is tested alone.
#pragma once

// A rectangle in pixels, from the top left.
struct Fitted {
    int x, y, width, height;
};

// Where a picture of picturewidth by pictureheight goes in an area of
// areawidth by areaheight. A side that fits exactly fills the area; the
// other is rounded to the nearest pixel. An area the picture's own size
// holds it exactly, as does one a whole number of times its size.
Fitted fitpicture(int areawidth, int areaheight, int picturewidth, int pictureheight);

// The pixel of the picture under the point (x, y) of the area; false for a
// point on a bar or outside the area.
bool pointinpicture(const Fitted& fitted, int picturewidth, int pictureheight, int x, int y, int* px, int* py);
