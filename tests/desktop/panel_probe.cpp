// SPDX-License-Identifier: GPL-3.0-or-later
// Where the desktop window puts the picture and a tile of the picture
// panel, from the window's own layout (platform/window/onscreen_keys.h),
// for the tests that click them:
//
//   desktop_panel_probe WIDTH HEIGHT KEY_PX KEYS TILES K
//
// prints the picture's corner and size, and the centre of tile K of TILES,
// as "X Y W H TX TY"; status 1 when there is no such tile.
#include <cstdio>
#include <cstdlib>

#include "platform/window/onscreen_keys.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: desktop_panel_probe WIDTH HEIGHT KEY_PX abc|qwerty|off TILES K\n", stderr);
        return 2;
    }
    qm::OnscreenLayout keys{};
    if (!qm::onscreen_layout_from_name(argv[4], keys)) return 2;
    const int tiles = std::atoi(argv[5]), k = std::atoi(argv[6]);
    const qm::WindowLayout lay = qm::lay_out_window(std::atoi(argv[1]), std::atoi(argv[2]), keys, std::atoi(argv[3]),
                                                    qm::PanelMode::automatic, tiles);
    if (k < 0 || k >= static_cast<int>(lay.tiles.size())) return 1;
    const qm::WindowRect& t = lay.tiles[static_cast<std::size_t>(k)];
    std::printf("%d %d %d %d %d %d\n", lay.picture.x, lay.picture.y, lay.picture.w, lay.picture.h, t.x + t.w / 2,
                t.y + t.h / 2);
    return 0;
}
