// SPDX-License-Identifier: GPL-3.0-or-later
// Device faults made on purpose, so that every warning and every failure
// message of the disks and the printer can be tried from a key script:
//
//   printer:N:K   the printer is not ready for K tries from its Nth byte
//   drive:X:N:K   drive X (A-D) has no disk for K tries from its Nth access
//   program:N:K   the program disk has no disk for K tries from its Nth access
//   full:N        the disks take N more bytes, then every write fails
//
// N counts from 1. A fault that is not ready for K tries shows K warnings;
// the try after the Kth succeeds.
#pragma once

#include <string_view>

namespace qm {

class Platform;

struct DeviceFault {
    enum Kind { PRINTER, DRIVE, FULL_DISK } kind = PRINTER;
    int drive = 0;  // 0 the program disk, 1-4 drives A-D
    long from = 1;  // the byte or access the fault starts at; for FULL_DISK the bytes left
    int attempts = 1;

    bool operator==(const DeviceFault&) const = default;
};

// False for text that is not one of the forms above.
bool parse_device_fault(std::string_view text, DeviceFault& out);
void apply_device_fault(Platform& platform, const DeviceFault& fault);

}  // namespace qm
