// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/classroom.h"

#include <algorithm>

#include "core/keyboard.h"
#include "core/program.h"

namespace qm {

namespace {

// Hands yes back unchanged, so a check can end in this one call and a refusal rings once.
bool allowed(Program& p, bool yes) {
    if (!yes) bell(p);
    return yes;
}

// Forgets the printouts that started a minute or more ago.
void forget_old_prints(Program& p, std::int32_t now) {
    // Closes up the list in place: kept never runs ahead of i, so no start is overwritten before
    // it is read, and the order stays. With starts 70, 50 and 10 seconds old, the first goes, the
    // others move to slots 0 and 1, and print_count becomes 2.
    ClassroomState& c = p.classroom;
    const auto minute = static_cast<std::int32_t>(60 * TICKS_PER_SECOND);
    int kept = 0;
    for (int i = 0; i < c.print_count; ++i)
        if (now - c.print_ticks[static_cast<std::size_t>(i)] < minute)
            c.print_ticks[static_cast<std::size_t>(kept++)] = c.print_ticks[static_cast<std::size_t>(i)];
    c.print_count = kept;
}

}  // namespace

bool may_quit(Program& p) { return allowed(p, p.classroom.can_quit); }

bool may_save(Program& p) { return allowed(p, p.classroom.can_save); }

bool may_print(Program& p) {
    const ClassroomState& c = p.classroom;
    if (!c.can_print) return allowed(p, false);
    if (c.prints_per_minute <= 0) return true;
    forget_old_prints(p, clock_ticks(p));
    // print_count cannot pass PRINTS_PER_MINUTE_MAX, so a higher limit, say 90, would never be
    // reached; the smaller of the two still refuses at 60.
    return allowed(p, c.print_count < std::min(c.prints_per_minute, PRINTS_PER_MINUTE_MAX));
}

void keep_locks(ClassroomState& locks, const ClassroomState& held) {
    locks.can_quit = locks.can_quit && held.can_quit;
    locks.can_save = locks.can_save && held.can_save;
    locks.can_print = locks.can_print && held.can_print;
    // 0 means no limit, so a plain minimum would not do: 0 held to 5 becomes 5, 3 held to 5 stays
    // 3, and a held 0 changes nothing.
    if (held.prints_per_minute > 0 &&
        (locks.prints_per_minute == 0 || locks.prints_per_minute > held.prints_per_minute))
        locks.prints_per_minute = held.prints_per_minute;
}

std::optional<int> prints_per_minute_from_text(const std::string& text) {
    // Digits only, and three at most, so stoi cannot throw: "+5" gives nothing, "060" gives 60.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n > PRINTS_PER_MINUTE_MAX) return std::nullopt;
    return n;
}

void print_started(Program& p) {
    ClassroomState& c = p.classroom;
    if (c.prints_per_minute <= 0) return;
    const std::int32_t now = clock_ticks(p);
    forget_old_prints(p, now);
    if (c.print_count < PRINTS_PER_MINUTE_MAX) c.print_ticks[static_cast<std::size_t>(c.print_count++)] = now;
}

}  // namespace qm
