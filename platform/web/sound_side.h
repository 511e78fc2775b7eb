// What the page's sound and music share, and nothing above the platform
// sees: the one audio context both play through, and its master level.
#pragma once

// Makes the page's audio once for the whole run, whoever asks first: an
// AudioContext at 44.1 kHz, as the desktop opens its device, with a master
// gain that mutes everything, woken by the page's first key or click (a
// browser holds sound until then). A page without audio is said once in
// the console; the game plays on silently. Never waits.
void startwebaudio();
