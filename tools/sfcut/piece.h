// What a Standard MIDI File asks of a synthesiser's presets, for sfcut: its
// notes, program changes and controllers, every track's merged into the
// order a player sends them, each event read within its track's bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Status bytes of the events kept, the channel in the low four bits.
constexpr std::uint8_t noteon = 0x90, controlchange = 0xB0, programchange = 0xC0;

struct Pieceevent {
    std::uint64_t tick;   // from the piece's start, in the file's own ticks
    std::uint8_t status;  // noteon (a note that sounds: velocity over 0), programchange or controlchange
    std::uint8_t first;   // key, program or controller
    std::uint8_t second;  // velocity or the controller's value; 0 for a program change
    std::size_t track;    // the track it comes from, counted from 0
};

// The piece's events in playing order: by tick, and at one tick by track,
// as a player goes through its tracks one after another. Nothing, with why
// in one line, when the file is no MIDI file or is damaged (cut short, a
// length past its track's end, a data byte with no status before it).
std::optional<std::vector<Pieceevent>> readpiece(const std::vector<std::uint8_t>& bytes, std::string* why);
