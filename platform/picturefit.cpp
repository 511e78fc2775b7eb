// The picture fitted into an area, and points taken back into it.
#include "platform/picturefit.h"

#include <cstdint>

// Scales by the side that runs out first and splits the rest into bars; pointinpicture reverses
// this from the same rectangle, so it needs the picture size that was fitted.
Fitted fitpicture(int areawidth, int areaheight, int picturewidth, int pictureheight) {
    if (areawidth <= 0 || areaheight <= 0 || picturewidth <= 0 || pictureheight <= 0) return {0, 0, 0, 0};
    Fitted f{0, 0, areawidth, areaheight};
    // Compared as whole numbers: which side limits the scale, with no rounding.
    const std::int64_t wide = std::int64_t{areawidth} * pictureheight;
    const std::int64_t tall = std::int64_t{areaheight} * picturewidth;
    // Area 1000 by 500, picture 400 by 300: 300000 > 200000, so the height limits and the width
    // becomes 667.
    if (wide > tall)
        f.width = static_cast<int>((std::int64_t{areaheight} * picturewidth * 2 + pictureheight) / (2 * pictureheight));
    else if (wide < tall)
        f.height = static_cast<int>((std::int64_t{areawidth} * pictureheight * 2 + picturewidth) / (2 * picturewidth));
    // An odd remainder leaves the extra pixel on the right: 333 over gives x = 166.
    f.x = (areawidth - f.width) / 2;
    f.y = (areaheight - f.height) / 2;
    return f;
}

bool pointinpicture(const Fitted& fitted, int picturewidth, int pictureheight, int x, int y, int* px, int* py) {
    const int dx = x - fitted.x, dy = y - fitted.y;
    // Also rejects the all-zero rectangle, which would otherwise divide by zero below; px and py
    // then stay unwritten.
    if (dx < 0 || dy < 0 || dx >= fitted.width || dy >= fitted.height) return false;
    *px = static_cast<int>(std::int64_t{dx} * picturewidth / fitted.width);
    *py = static_cast<int>(std::int64_t{dy} * pictureheight / fitted.height);
    return true;
}
