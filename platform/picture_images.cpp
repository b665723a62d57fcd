// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_images.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/png_out.h"
#include "platform/user_dirs.h"

namespace qm {

namespace {

// Turns a saved screen into a PNG in one folder. The function returned by picture_image_folder
// cleans the picture's name, then has write scale the raster, write it to a temporary file and
// rename that into place. Failures come back as false and reach the report callback at most once,
// through the shared told flag.
struct ImageFolder {
    std::string folder;
    PaletteLook look;
    std::function<void(const std::string&)> report;
    bool told = false;

    bool write(const std::string& name, const VideoMemory& screen, const VideoState& state) const {
        if (folder.empty() || !make_dirs(folder)) return false;
        const std::vector<std::uint32_t> image =
            raster_image(screen, state, look, PICTURE_IMAGE_WIDTH, PICTURE_IMAGE_HEIGHT);
        const std::string path = folder + "/" + name + ".png";
        // The temporary file lies in the same folder, so the rename stays on one file system and
        // replaces an older image of that name in one step. The process id keeps two running
        // programs from writing to the same temporary file.
        const std::string part = folder + "/." + name + ".png." + std::to_string(::getpid());
        if (!write_png(part, image.data(), PICTURE_IMAGE_WIDTH, PICTURE_IMAGE_HEIGHT) ||
            std::rename(part.c_str(), path.c_str()) != 0) {
            std::remove(part.c_str());
            return false;
        }
        return true;
    }
};

// The picture's name as a file name: what could reach outside the folder
// or hide the file ('/', a leading '.') becomes '_'.
std::string image_name(const std::string& name) {
    std::string out = name.empty() ? std::string("picture") : name;
    for (char& c : out)
        if (c == '/' || c == '\0') c = '_';
    // Runs after the slashes are replaced, so "../a" becomes ".._a" and then "_._a". The empty
    // name was replaced above, so out[0] is a real character.
    if (out[0] == '.') out[0] = '_';
    return out;
}

}  // namespace

Platform::picture_image_keeper picture_image_folder(std::string folder, PaletteLook look,
                                                    std::function<void(const std::string&)> report) {
    // Copies of the returned std::function share this one object, and with it the told flag.
    auto keeper = std::make_shared<ImageFolder>(ImageFolder{std::move(folder), look, std::move(report)});
    return [keeper](const std::string& name, const VideoMemory& screen, const VideoState& state) {
        if (keeper->write(image_name(name), screen, state) || keeper->told) return;
        keeper->told = true;
        if (keeper->report)
            keeper->report(
                "cannot keep the pictures' images in " +
                (keeper->folder.empty() ? std::string("a Pictures folder (no home folder)") : keeper->folder) +
                "; the pictures themselves are saved as always");
    };
}

}  // namespace qm
