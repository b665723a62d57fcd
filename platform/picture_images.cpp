// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_images.h"

#include <memory>

#include "platform/png_out.h"
#include "platform/user_dirs.h"

namespace qm {

namespace {

struct ImageFolder {
    std::string folder;
    PaletteLook look;
    std::function<void(const std::string&)> report;
    // Stays true once set: a later success does not clear it, so a second run of failures goes
    // untold.
    bool told = false;

    // The image takes its name in one step from a part file of its own,
    // replacing only the image of the same picture.
    bool write(const std::string& name, const VideoMemory& screen, const VideoState& state) const {
        // Without the empty check the path would become "/NAME.png", at the root of the file
        // system. The folder is asked for at every write, not once at the start.
        if (folder.empty() || !make_dirs(folder)) return false;
        const std::vector<std::uint32_t> image =
            raster_image(screen, state, look, PICTURE_IMAGE_WIDTH, PICTURE_IMAGE_HEIGHT);
        return write_png(folder + "/" + name + ".png", image.data(), PICTURE_IMAGE_WIDTH, PICTURE_IMAGE_HEIGHT);
    }
};

}  // namespace

Platform::picture_image_keeper picture_image_folder(std::string folder, PaletteLook look,
                                                    std::function<void(const std::string&)> report) {
    // Copies of the returned function share this one object, and so one told flag; a copy each
    // would repeat the message.
    auto keeper = std::make_shared<ImageFolder>(ImageFolder{std::move(folder), look, std::move(report)});
    return [keeper](const std::string& name, const VideoMemory& screen, const VideoState& state) {
        // Writing is tried even after a failure has been told, so images resume once the folder
        // can be written again.
        if (keeper->write(file_name_from(name, "picture"), screen, state) || keeper->told) return;
        keeper->told = true;
        // Calling an empty std::function would throw into the save.
        if (keeper->report)
            keeper->report(
                "cannot keep the pictures' images in " +
                (keeper->folder.empty() ? std::string("a Pictures folder (no home folder)") : keeper->folder) +
                "; the pictures themselves are saved as always");
    };
}

}  // namespace qm
