/* What Windows itself says of the game's windows, for the tests under wine:
 *   winprobe window   the top-level window titled "Orbivane": its class's
 *                     name and style, its outer rectangle and its client
 *                     area's size, as "class NAME style 0xS rect L T R B client W H"
 *   winprobe box      the box titled "error": "icons N", the icons it shows
 *                     (visible icon controls holding one)
 *   winprobe link LNK the program a shortcut starts, as the shell reads it
 *                     from the file LNK, and the whole long path of that
 *                     file, empty when there is none: a line each, in UTF-8
 *   winprobe value KEY NAME
 *                     the string value NAME of the key KEY of HKEY_LOCAL_MACHINE,
 *                     in UTF-8 (reg.exe writes it in the console's code page)
 * Exits 1 when there is no such window. Built by the test that runs it with
 * mingw-w64, and run under wine beside the game. */
#define COBJMACROS
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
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
    if (argc == 3 && strcmp(argv[1], "link") == 0) {
        WCHAR file[MAX_PATH], path[MAX_PATH] = L"";
        char utf8[4 * MAX_PATH];
        IShellLinkW* link = NULL;
        IPersistFile* saved = NULL;
        MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, file, MAX_PATH);
        CoInitialize(NULL);
        if (FAILED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void**)&link)) ||
            FAILED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void**)&saved)) ||
            FAILED(IPersistFile_Load(saved, file, STGM_READ)) ||
            FAILED(IShellLinkW_GetPath(link, path, MAX_PATH, NULL, 0)))
            return 1;
        WCHAR full[MAX_PATH] = L"";
        char longutf8[4 * MAX_PATH];
        if (!GetLongPathNameW(path, full, MAX_PATH)) full[0] = 0;
        WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, NULL, NULL);
        WideCharToMultiByte(CP_UTF8, 0, full, -1, longutf8, sizeof longutf8, NULL, NULL);
        printf("%s\n%s\n", utf8, longutf8);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "value") == 0) {
        WCHAR key[1024], name[256], value[4096];
        char utf8[4 * 4096];
        DWORD size = sizeof value;
        MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, key, 1024);
        MultiByteToWideChar(CP_UTF8, 0, argv[3], -1, name, 256);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, NULL, value, &size) != ERROR_SUCCESS) return 1;
        WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL);
        printf("%s\n", utf8);
        return 0;
    }
    fprintf(stderr, "usage: winprobe window|box|link LNK|value KEY NAME\n");
    return 2;
}
