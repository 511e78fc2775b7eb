/* A small X client for the end-to-end tests:
 *   xprobe close WIN              ask the window to close, as a window manager would
 *   xprobe size WIN               print the window's width and height
 *   xprobe region WIN X Y W H     print mean and max of red, green and blue in a rectangle
 *   xprobe count WIN X Y W H R G B TOL
 *                                 print how many pixels lie within TOL of colour (R, G, B)
 *   xprobe centroid WIN X Y W H   print the mean x, mean y and count of the pixels in a
 *                                 rectangle that are neither black nor sky (blue at full,
 *                                 red equal to green): the things flying in front of the sky
 *   xprobe lines WIN X Y W H R G B TOL
 *                                 print "top bottom" (window rows) for each run of rows in a
 *                                 rectangle that hold pixels within TOL of the colour: the
 *                                 lines of text drawn in it, top to bottom
 *   xprobe glyphs WIN X Y W H R G B TOL
 *                                 print "left right top bottom" (window pixels) for each run of
 *                                 columns that hold such pixels: the letters of one line of
 *                                 text, left to right, with the rows each one covers
 *   xprobe blob WIN X Y W H      like centroid, but of the largest 8-connected patch of such
 *                                 pixels alone: one object, whatever else is flying nearby
 *   xprobe pair WIN X Y W H MS ONE TWO
 *                                 grab a rectangle twice, MS milliseconds apart, into the binary
 *                                 PPM pictures ONE and TWO: two moments of a moving picture whose
 *                                 distance in time does not depend on how fast the grabber starts
 * WIN is a window id in decimal or hex, or the path of a binary PPM picture (a screenshot
 * taken with "import -window WIN ppm:FILE"), read in place of the window; a file needs no
 * display. Exits 1 on a bad window, file or arguments. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int failed;
static int onerror(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    failed = 1;
    return 0;
}

/* A picture held in memory in the layout XGetImage gives on a 24-bit screen. */
static XImage* blank(int width, int height) {
    XImage* img = calloc(1, sizeof *img);
    img->width = width;
    img->height = height;
    img->format = ZPixmap;
    img->data = calloc((size_t)width * (size_t)height, 4);
    img->byte_order = LSBFirst;
    img->bitmap_unit = 32;
    img->bitmap_bit_order = LSBFirst;
    img->bitmap_pad = 32;
    img->depth = 24;
    img->bytes_per_line = width * 4;
    img->bits_per_pixel = 32;
    img->red_mask = 0xff0000;
    img->green_mask = 0x00ff00;
    img->blue_mask = 0x0000ff;
    XInitImage(img);
    return img;
}

/* Reads a binary PPM (P6, with one or two bytes a channel as ImageMagick writes them);
 * NULL when it is not one. */
static XImage* readppm(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    int width = 0, height = 0, maxval = 0;
    XImage* img = NULL;
    if (fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && fgetc(f) != EOF && width > 0 &&
        height > 0 && maxval > 0 && maxval < 65536) {
        const int wide = maxval > 255;
        img = blank(width, height);
        for (int j = 0; j < height && img; ++j)
            for (int i = 0; i < width; ++i) {
                unsigned char raw[6];
                unsigned long c[3];
                if (fread(raw, wide ? 2 : 1, 3, f) != 3) {
                    XDestroyImage(img);
                    img = NULL;
                    break;
                }
                for (int k = 0; k < 3; ++k) {
                    const unsigned long v = wide ? (unsigned long)raw[2 * k] << 8 | raw[2 * k + 1] : raw[k];
                    c[k] = (v * 255 + (unsigned long)maxval / 2) / (unsigned long)maxval;
                }
                XPutPixel(img, i, j, c[0] << 16 | c[1] << 8 | c[2]);
            }
    }
    fclose(f);
    return img;
}

/* The picture a WIN argument names: a window on the display, or a PPM file. */
static Display* d;
static Window w;
static XImage* picture;

static XImage* grab(int x, int y, int width, int height) {
    if (picture) {
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > picture->width ||
            y + height > picture->height)
            return NULL;
        XImage* img = blank(width, height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) XPutPixel(img, i, j, XGetPixel(picture, x + i, y + j));
        return img;
    }
    XImage* img = XGetImage(d, w, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    XSync(d, False);
    return failed ? NULL : img;
}

static void channels(XImage* img, int x, int y, int* r, int* g, int* b) {
    unsigned long p = XGetPixel(img, x, y);
    *r = (int)((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
    *g = (int)((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
    *b = (int)((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
}

static int near(XImage* img, int x, int y, const int want[3], int tol) {
    int c[3];
    channels(img, x, y, &c[0], &c[1], &c[2]);
    return abs(c[0] - want[0]) <= tol && abs(c[1] - want[1]) <= tol && abs(c[2] - want[2]) <= tol;
}

/* Neither black nor sky (blue at full, red equal to green): something in front of the sky. */
static int foreground(XImage* img, int x, int y) {
    int r, g, b;
    channels(img, x, y, &r, &g, &b);
    const int black = r < 16 && g < 16 && b < 16;
    const int sky = b >= 250 && abs(r - g) <= 2;
    return !black && !sky;
}

/* Prints the mean x, mean y and size of the largest 8-connected patch of foreground
 * pixels in a grabbed rectangle at (x, y), or "-1 -1 0" when it holds none. */
static void blob(XImage* img, int x, int y) {
    const int width = img->width, height = img->height, n = width * height;
    int* label = calloc((size_t)n, sizeof *label);
    int* stack = malloc((size_t)n * sizeof *stack);
    long best = 0;
    double bestx = -1, besty = -1;
    int patch = 0;
    for (int start = 0; start < n; ++start) {
        if (label[start] || !foreground(img, start % width, start / width)) continue;
        long size = 0;
        double sx = 0, sy = 0;
        int top = 0;
        label[start] = ++patch;
        stack[top++] = start;
        while (top > 0) {
            const int p = stack[--top], px = p % width, py = p / width;
            ++size;
            sx += x + px;
            sy += y + py;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = px + dx, qy = py + dy, q = qy * width + qx;
                    if (qx < 0 || qy < 0 || qx >= width || qy >= height || label[q]) continue;
                    if (!foreground(img, qx, qy)) continue;
                    label[q] = patch;
                    stack[top++] = q;
                }
        }
        if (size > best) {
            best = size;
            bestx = sx / size;
            besty = sy / size;
        }
    }
    printf("%.0f %.0f %ld\n", bestx, besty, best);
    free(stack);
    free(label);
}

/* Prints the runs of rows (across 0) or of columns (across 1) of a grabbed
 * rectangle at (x, y) that hold a pixel near the colour; for columns also the
 * top and bottom row the run covers. */
static void runs(XImage* img, int x, int y, int width, int height, const int want[3], int tol, int across) {
    const int outer = across ? width : height, inner = across ? height : width;
    int start = -1, top = 0, bottom = 0;
    for (int i = 0; i <= outer; ++i) {
        int hit = 0, first = -1, last = -1;
        for (int j = 0; i < outer && j < inner; ++j)
            if (across ? near(img, i, j, want, tol) : near(img, j, i, want, tol)) {
                hit = 1;
                if (first < 0) first = j;
                last = j;
            }
        if (hit && start < 0) {
            start = i;
            top = first;
            bottom = last;
        } else if (hit) {
            if (first < top) top = first;
            if (last > bottom) bottom = last;
        } else if (start >= 0) {
            if (across) printf("%d %d %d %d\n", x + start, x + i - 1, y + top, y + bottom);
            else printf("%d %d\n", y + start, y + i - 1);
            start = -1;
        }
    }
}

/* Writes a grabbed rectangle as a binary PPM; false when it cannot. */
static int writeppm(XImage* img, const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    for (int j = 0; j < img->height; ++j)
        for (int i = 0; i < img->width; ++i) {
            int c[3];
            channels(img, i, j, &c[0], &c[1], &c[2]);
            unsigned char raw[3] = {(unsigned char)c[0], (unsigned char)c[1], (unsigned char)c[2]};
            fwrite(raw, 1, 3, f);
        }
    return fclose(f) == 0;
}

int main(int argc, char** argv) {
    if (argc < 3 || !argv[2][0]) return 1;
    char* end;
    w = (Window)strtoul(argv[2], &end, 0);
    if (*end) {
        picture = readppm(argv[2]);
        if (!picture) return 1;
    } else {
        d = XOpenDisplay(NULL);
        if (!d) return 1;
        XSetErrorHandler(onerror);
    }

    if (picture && strcmp(argv[1], "size") == 0) {
        printf("%d %d\n", picture->width, picture->height);
    } else if (picture && strcmp(argv[1], "close") == 0) {
        return 1;
    } else if (strcmp(argv[1], "close") == 0) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XSync(d, False);
    } else if (strcmp(argv[1], "size") == 0) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a) || failed) return 1;
        printf("%d %d\n", a.width, a.height);
    } else if (strcmp(argv[1], "region") == 0 && argc == 7) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        XImage* img = grab(x, y, width, height);
        if (!img) return 1;
        double sum[3] = {0, 0, 0};
        int max[3] = {0, 0, 0};
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                int c[3];
                channels(img, i, j, &c[0], &c[1], &c[2]);
                for (int k = 0; k < 3; ++k) {
                    sum[k] += c[k];
                    if (c[k] > max[k]) max[k] = c[k];
                }
            }
        double n = (double)width * height;
        printf("%.0f %.0f %.0f %d %d %d\n", sum[0] / n, sum[1] / n, sum[2] / n, max[0], max[1], max[2]);
        XDestroyImage(img);
    } else if (strcmp(argv[1], "count") == 0 && argc == 11) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        int want[3] = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9])}, tol = atoi(argv[10]);
        XImage* img = grab(x, y, width, height);
        if (!img) return 1;
        long hits = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) hits += near(img, i, j, want, tol);
        printf("%ld\n", hits);
        XDestroyImage(img);
    } else if (strcmp(argv[1], "centroid") == 0 && argc == 7) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        XImage* img = grab(x, y, width, height);
        if (!img) return 1;
        double sx = 0, sy = 0;
        long n = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                if (!foreground(img, i, j)) continue;
                sx += x + i;
                sy += y + j;
                ++n;
            }
        if (n > 0) printf("%.0f %.0f %ld\n", sx / n, sy / n, n);
        else printf("-1 -1 0\n");
        XDestroyImage(img);
    } else if (strcmp(argv[1], "blob") == 0 && argc == 7) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        XImage* img = grab(x, y, width, height);
        if (!img) return 1;
        blob(img, x, y);
        XDestroyImage(img);
    } else if (!picture && strcmp(argv[1], "pair") == 0 && argc == 10) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        const long ms = atol(argv[7]);
        XImage* one = grab(x, y, width, height);
        if (!one) return 1;
        const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
        XImage* two = grab(x, y, width, height);
        if (!two) return 1;
        if (!writeppm(one, argv[8]) || !writeppm(two, argv[9])) return 1;
        XDestroyImage(one);
        XDestroyImage(two);
    } else if ((strcmp(argv[1], "lines") == 0 || strcmp(argv[1], "glyphs") == 0) && argc == 11) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        int want[3] = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9])}, tol = atoi(argv[10]);
        XImage* img = grab(x, y, width, height);
        if (!img) return 1;
        runs(img, x, y, width, height, want, tol, strcmp(argv[1], "glyphs") == 0);
        XDestroyImage(img);
    } else {
        return 1;
    }
    if (picture) XDestroyImage(picture);
    if (d) XCloseDisplay(d);
    return failed;
}
