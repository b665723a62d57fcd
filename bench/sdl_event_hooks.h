// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's three ways of taking an event, passed through to SDL and then to
// the probe's noted(): included by each LD_PRELOAD probe inside its
// extern "C" block, after its own next<F>(name) (how it finds SDL's
// function) and noted(have, event) (what it does with a key) are declared.
#pragma once

int SDL_WaitEvent(void* event) {
    static auto real = next<int (*)(void*)>("SDL_WaitEvent");
    return noted(real(event), event);
}

int SDL_WaitEventTimeout(void* event, int timeout) {
    static auto real = next<int (*)(void*, int)>("SDL_WaitEventTimeout");
    return noted(real(event, timeout), event);
}

int SDL_PollEvent(void* event) {
    static auto real = next<int (*)(void*)>("SDL_PollEvent");
    return noted(real(event), event);
}
