// SPDX-License-Identifier: GPL-3.0-or-later
// Where the desktop window puts the picture, a tile of the picture panel or
// an on-screen key, from the window's own layout
// (platform/window/onscreen_keys.h), for the tests that click them:
//
//   desktop_panel_probe WIDTH HEIGHT KEY_PX KEYS TILES K
//
// prints the picture's corner and size, and the centre of tile K of TILES,
// as "X Y W H TX TY"; status 1 when there is no such tile.
//
//   desktop_panel_probe key WIDTH HEIGHT KEY_PX KEYS LANGUAGE LABEL
//
// prints the same for the key labelled LABEL (a letter, or a named key's
// id) of the language's layout KEYS without the panel; status 1 when the
// layout has no such key.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/onscreen_key_table.h"
#include "platform/window/onscreen_keys.h"

namespace {

int print(const qm::WindowLayout& lay, const qm::WindowRect& box) {
    std::printf("%d %d %d %d %d %d\n", lay.picture.x, lay.picture.y, lay.picture.w, lay.picture.h, box.x + box.w / 2,
                box.y + box.h / 2);
    return 0;
}

int probe_key(char** argv) {
    qm::OnscreenLayout keys{};
    if (!qm::onscreen_layout_from_name(argv[5], keys)) return 2;
    const qm::WindowLayout lay =
        qm::lay_out_window(std::atoi(argv[2]), std::atoi(argv[3]), qm::layout_rows(keys, argv[6]), std::atoi(argv[4]));
    // A named key is found by the codes it gives, as its label may be a
    // pictogram.
    const std::string_view label = argv[7];
    const auto named = qm::onscreen_key_kind(label);
    for (const qm::OnscreenKey& k : lay.keys) {
        const bool same = named ? k.codes[0] == (named->scan ? 0 : named->code) && k.codes[1] == named->scan
                                : label == k.label.data();
        if (same) return print(lay, k.box);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::strcmp(argv[1], "key") == 0) return probe_key(argv);
    if (argc != 7) {
        std::fputs(
            "usage: desktop_panel_probe WIDTH HEIGHT KEY_PX abc|qwerty|off TILES K\n"
            "       desktop_panel_probe key WIDTH HEIGHT KEY_PX abc|qwerty LANGUAGE LABEL\n",
            stderr);
        return 2;
    }
    qm::OnscreenLayout keys{};
    if (!qm::onscreen_layout_from_name(argv[4], keys)) return 2;
    const int tiles = std::atoi(argv[5]), k = std::atoi(argv[6]);
    const qm::WindowLayout lay = qm::lay_out_window(std::atoi(argv[1]), std::atoi(argv[2]), keys, std::atoi(argv[3]),
                                                    qm::PanelMode::automatic, tiles);
    if (k < 0 || k >= static_cast<int>(lay.tiles.size())) return 1;
    return print(lay, lay.tiles[static_cast<std::size_t>(k)]);
}
