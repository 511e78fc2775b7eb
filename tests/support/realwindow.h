// For the tests that run the whole game in a real window under Xvfb and
// watch it from a thread beside its main loop.
#pragma once

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace realwindow {

// Polls every 10 ms until the condition holds, for at most `seconds`.
inline bool waitfor(int seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The game's window among the top-level windows, by its title; 0 if none.
inline Window gamewindow(Display* d) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && found == 0; ++i) {
        // The title may come as Latin-1 or UTF-8; in ASCII they agree.
        XTextProperty name{};
        if (XGetWMName(d, children[i], &name) && name.value != nullptr) {
            const char* title = reinterpret_cast<const char*>(name.value);
            if (name.nitems == 8 && std::strncmp(title, "Orbivane", 8) == 0) found = children[i];
            XFree(name.value);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace realwindow
