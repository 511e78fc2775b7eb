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
 *   xprobe pair WIN X Y W H MS ONE TWO
 *                                 grab a rectangle twice, MS milliseconds apart, into the binary
 *                                 PPM pictures ONE and TWO: two moments of a moving picture whose
 *                                 distance in time does not depend on how fast the grabber starts
 * WIN is a window id in decimal or hex. Exits 1 on a bad window or arguments. */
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

static XImage* grab(Display* d, Window w, int x, int y, int width, int height) {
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
    if (argc < 3) return 1;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSetErrorHandler(onerror);
    Window w = (Window)strtoul(argv[2], NULL, 0);

    if (strcmp(argv[1], "close") == 0) {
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
        XImage* img = grab(d, w, x, y, width, height);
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
        XImage* img = grab(d, w, x, y, width, height);
        if (!img) return 1;
        long hits = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) hits += near(img, i, j, want, tol);
        printf("%ld\n", hits);
        XDestroyImage(img);
    } else if (strcmp(argv[1], "centroid") == 0 && argc == 7) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        XImage* img = grab(d, w, x, y, width, height);
        if (!img) return 1;
        double sx = 0, sy = 0;
        long n = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                int r, g, b;
                channels(img, i, j, &r, &g, &b);
                const int black = r < 16 && g < 16 && b < 16;
                const int sky = b >= 250 && abs(r - g) <= 2;
                if (black || sky) continue;
                sx += x + i;
                sy += y + j;
                ++n;
            }
        if (n > 0) printf("%.0f %.0f %ld\n", sx / n, sy / n, n);
        else printf("-1 -1 0\n");
        XDestroyImage(img);
    } else if (strcmp(argv[1], "pair") == 0 && argc == 10) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        const long ms = atol(argv[7]);
        XImage* one = grab(d, w, x, y, width, height);
        if (!one) return 1;
        const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
        XImage* two = grab(d, w, x, y, width, height);
        if (!two) return 1;
        if (!writeppm(one, argv[8]) || !writeppm(two, argv[9])) return 1;
        XDestroyImage(one);
        XDestroyImage(two);
    } else if ((strcmp(argv[1], "lines") == 0 || strcmp(argv[1], "glyphs") == 0) && argc == 11) {
        int x = atoi(argv[3]), y = atoi(argv[4]), width = atoi(argv[5]), height = atoi(argv[6]);
        int want[3] = {atoi(argv[7]), atoi(argv[8]), atoi(argv[9])}, tol = atoi(argv[10]);
        XImage* img = grab(d, w, x, y, width, height);
        if (!img) return 1;
        runs(img, x, y, width, height, want, tol, strcmp(argv[1], "glyphs") == 0);
        XDestroyImage(img);
    } else {
        return 1;
    }
    XCloseDisplay(d);
    return failed;
}
