// Cutting a soundfont down to what one piece plays: the presets its
// channels select, and of those only the zones, instruments and samples its
// notes can sound, as FluidSynth picks them, every index renumbered.
#pragma once

#include <vector>

#include "tools/sfcut/piece.h"
#include "tools/sfcut/soundfont.h"

// The line the cut adds to the soundfont's INFO comment (ICMT).
constexpr const char* cutnote =
    "Cut for Orbivane by its sfcut: only the presets, instruments, zones and samples the game's music plays are "
    "kept, each sample whole.";

// The soundfont holding only what the piece, played round after round by
// FluidSynth, can sound:
// - presets: each (bank, program) a program change selects, with FluidSynth's
//   stand-ins for one the soundfont lacks (the same program in bank 0, then
//   bank 0's program 0; on the drum channel, 10, the drum bank 128's program
//   0), and the defaults (program 0 of bank 0, of bank 128 on channel 10)
//   where a channel plays before its first program change. Banks are chosen
//   by controller 0 on the melodic channels, as FluidSynth's default (GS)
//   bank selection does. A channel played from one track is followed note
//   by note; one played from several, whose events a player may send in
//   either order where they come close, is heard with every preset it may
//   have;
// - of each such preset, its global zone and the zones whose key and
//   velocity ranges hold a note played with it; of their instruments, the
//   same; then the samples those zones play (and the other half of a
//   stereo one), each whole with its loop.
// Records keep their order and their generators and modulators; a zone's
// generators after its instrument or sample are dropped, as FluidSynth reads
// none of them. The INFO chunks are kept, with cutnote added to the comment.
Soundfont cutsoundfont(const Soundfont& whole, const std::vector<Pieceevent>& piece);
