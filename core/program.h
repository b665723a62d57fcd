// SPDX-License-Identifier: GPL-3.0-or-later
// The program: every piece of its state, grouped by subsystem in plain
// records, owned by one object and handed down explicitly. Two Programs on
// two Platforms can run side by side in one process.
#pragma once

#include <string>
#include <vector>

#include "core/book_state.h"
#include "core/catalogue.h"
#include "core/classroom_state.h"
#include "core/keep_state.h"
#include "core/print_state.h"
#include "core/resources.h"
#include "core/scene_state.h"
#include "core/screen_state.h"
#include "core/shell_state.h"
#include "core/speech_state.h"
#include "core/ui_state.h"
#include "platform/platform.h"

namespace qm {

struct Program {
    explicit Program(Platform& host) : platform(host), video(host.video()) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform;
    VideoMemory& video;

    ShellState shell;
    Resources resources;
    ScreenState screen;
    UiState ui;
    SceneState scene;
    BookState book;
    PrintState print;
    // The locks a teacher has set.
    ClassroomState classroom;
    KeepState keep;
    // What is read aloud (core/speech.h).
    SpeechState speech;
    // The words shown and said, in the language chosen (core/catalogue.h).
    Catalogue words;
};

}  // namespace qm
