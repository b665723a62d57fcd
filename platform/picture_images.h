// SPDX-License-Identifier: GPL-3.0-or-later
// Images of saved pictures: a colour PNG of each picture file, under a name
// of its own (the picture's name, set and drive), in a folder of the desktop's Pictures, where a family
// finds the child's pictures beside their photos.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace qm {

// A keeper for Platform::set_picture_image_keeper writing NAME.png
// (PICTURE_IMAGE_WIDTH x PICTURE_IMAGE_HEIGHT) into folder, made when first
// needed; NAME is the name it is handed as a file name (file_name_from).
// An image is written into a part file (platform/safe_write.h) and then
// takes its name, so a half-written one never stands. The first image that cannot be
// written is told through report; later ones are not, and no save fails.
Platform::picture_image_keeper picture_image_folder(std::string folder, PaletteLook look,
                                                    std::function<void(const std::string&)> report);

}  // namespace qm
