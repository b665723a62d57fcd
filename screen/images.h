// SPDX-License-Identifier: GPL-3.0-or-later
// Images read from an open program-disk file.
#pragma once

#include "core/resources.h"

namespace qm {

struct Program;

// The next image_record of an open program-disk file, or an empty record
// when the file ends early or the header is absurd (no positive width and
// height inside the screen, phase above 3).
image_bytes read_image(Program& p, int handle);
// The next packed_image of an open file, word L included, or an empty one
// when the file ends early or the image does not agree with itself
// (lengths, header, code stream).
image_bytes read_packed_image(Program& p, int handle);

}  // namespace qm
