// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keep_state.h"

#include <cstdio>

#include "platform/dos_names.h"

namespace qm {

std::string recovery_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "KEPT%04d", (n % 10000 + 10000) % 10000);
    return name;
}

bool is_recovery_name(std::string_view base) {
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.size() != 8 || lower_case(base.substr(0, 4)) != "kept") return false;
    for (const char c : base.substr(4))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace qm
