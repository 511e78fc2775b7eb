/* What Windows itself says of the game's windows, for the tests under wine:
 *   winprobe window   the top-level window titled "Orbivane": its class's
 *                     name and style, its outer rectangle and its client
 *                     area's size, as "class NAME style 0xS rect L T R B client W H"
 *   winprobe box      the box titled "error": "icons N", the icons it shows
 *                     (visible icon controls holding one)
 * Exits 1 when there is no such window. Built by the test that runs it with
 * mingw-w64, and run under wine beside the game. */
#include <windows.h>
#include <stdio.h>

static int icons;

static BOOL CALLBACK oneicon(HWND child, LPARAM unused) {
    (void)unused;
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0 && IsWindowVisible(child) &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageA(child, STM_GETICON, 0, 0) != 0)
        ++icons;
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "window") == 0) {
        HWND w = FindWindowA(NULL, "Orbivane");
        if (!w) return 1;
        char name[256] = "";
        RECT outer, client;
        GetClassNameA(w, name, sizeof name);
        GetWindowRect(w, &outer);
        GetClientRect(w, &client);
        printf("class %s style 0x%lx rect %ld %ld %ld %ld client %ld %ld\n", name,
               (unsigned long)GetClassLongPtrA(w, GCL_STYLE), outer.left, outer.top, outer.right, outer.bottom,
               client.right, client.bottom);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "box") == 0) {
        HWND box = FindWindowA(NULL, "error");
        if (!box) return 1;
        EnumChildWindows(box, oneicon, 0);
        printf("icons %d\n", icons);
        return 0;
    }
    fprintf(stderr, "usage: winprobe window|box\n");
    return 2;
}
