// Key scripts: recorded input for the headless front end.
//
// Whitespace-separated tokens, each one of:
//   "text"        its characters typed in turn (\" and \\ inside)
//   Enter Esc Space Backspace Tab Up Down Left Right PgUp PgDn Home End
//   Ins Del F1 ... F10   one key
//   #NNN          the raw code byte NNN
//   any of these followed by *K   repeated K times
//   Wait:N        no further key arrives until N seconds of the program's
//                 clock have passed
//   --            a comment to the end of the line
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct ScriptItem {
    // Codes one key puts in the buffer: one byte, or 0 and a scan code.
    std::vector<std::uint8_t> codes;
    // For a wait: milliseconds of the program's clock; codes is then empty.
    std::int64_t wait_ms = 0;
};

// Parses a script; false with a message in error on a bad token.
bool parse_key_script(std::string_view text, std::vector<ScriptItem>& out, std::string& error);

}  // namespace qm
