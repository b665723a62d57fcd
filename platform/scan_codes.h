// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard's scan codes of the keys that reach the program as
// extended keys: a code byte 0, then the scan code. This is the one table of
// them: the program's key loops, the key scripts, the desktop front end's
// key translation and the page's keys (page-keys.js, written from it) all
// take their values from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

namespace scan {
inline constexpr std::uint8_t F1 = 0x3B;
inline constexpr std::uint8_t F2 = 0x3C;
inline constexpr std::uint8_t F3 = 0x3D;
inline constexpr std::uint8_t F4 = 0x3E;
inline constexpr std::uint8_t F5 = 0x3F;
inline constexpr std::uint8_t F6 = 0x40;
inline constexpr std::uint8_t F7 = 0x41;
inline constexpr std::uint8_t F8 = 0x42;
inline constexpr std::uint8_t F9 = 0x43;
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t HOME = 0x47;
inline constexpr std::uint8_t UP = 0x48;
inline constexpr std::uint8_t PGUP = 0x49;
inline constexpr std::uint8_t LEFT = 0x4B;
inline constexpr std::uint8_t RIGHT = 0x4D;
inline constexpr std::uint8_t END = 0x4F;
inline constexpr std::uint8_t DOWN = 0x50;
inline constexpr std::uint8_t PGDN = 0x51;
inline constexpr std::uint8_t INS = 0x52;
inline constexpr std::uint8_t DEL = 0x53;
}  // namespace scan

// The extended keys by the names key scripts give them.
struct NamedScanCode {
    std::string_view name;
    std::uint8_t scan;
};

inline constexpr NamedScanCode EXTENDED_KEYS[] = {
    {"Up", scan::UP},     {"Down", scan::DOWN}, {"Left", scan::LEFT}, {"Right", scan::RIGHT}, {"PgUp", scan::PGUP},
    {"PgDn", scan::PGDN}, {"Home", scan::HOME}, {"End", scan::END},   {"Ins", scan::INS},     {"Del", scan::DEL},
    {"F1", scan::F1},     {"F2", scan::F2},     {"F3", scan::F3},     {"F4", scan::F4},       {"F5", scan::F5},
    {"F6", scan::F6},     {"F7", scan::F7},     {"F8", scan::F8},     {"F9", scan::F9},       {"F10", scan::F10},
};

// The number pad: each key's digit (or the point), and the cursor key it is
// with Num Lock off; the 5 in the middle moves nothing and is none (0).
struct NumberPadKey {
    char digit;
    std::uint8_t scan;
};

inline constexpr NumberPadKey NUMBER_PAD[] = {
    {'7', scan::HOME}, {'8', scan::UP},   {'9', scan::PGUP}, {'4', scan::LEFT}, {'5', 0},         {'6', scan::RIGHT},
    {'1', scan::END},  {'2', scan::DOWN}, {'3', scan::PGDN}, {'0', scan::INS},  {'.', scan::DEL},
};

// The cursor key of the number pad's key with digit, 0 for none.
constexpr std::uint8_t number_pad_scan(char digit) {
    for (const NumberPadKey& k : NUMBER_PAD)
        if (k.digit == digit) return k.scan;
    return 0;
}

}  // namespace qm
