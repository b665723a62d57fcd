// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/closing.h"

#include "core/program.h"

namespace qm {

namespace {

// Keeps the unsaved work in recovery files now, unless that is under way.
void keep_work_now(Program& p) {
    // The keeping flag stops a second write from starting inside the first; keep_work_ahead shares
    // it.
    if (!p.keep.write_recovery_files || p.keep.keeping) return;
    p.keep.keeping = true;
    p.keep.write_recovery_files(p);
    p.keep.keeping = false;
}

// Marks the questions as being asked for as long as they are up.
struct Answering {
    Platform& platform;
    explicit Answering(Platform& m) : platform(m) { platform.set_close_answering(true); }
    // Runs when the questions are left by an exception too, so the mark does not outlast them.
    ~Answering() { platform.set_close_answering(false); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
};

}  // namespace

void keep_work_ahead(Program& p) {
    if (!p.platform.keeps_work_ahead() || !p.keep.update_recovery_files || p.keep.keeping) return;
    p.keep.keeping = true;
    p.keep.update_recovery_files(p);
    p.keep.keeping = false;
}

void serve_close_request(Program& p) {
    Platform& m = p.platform;
    const CloseRequest request = m.close_request();
    // Leaving before the request is cleared keeps it pending for a later call when files are being
    // written.
    if (request == CloseRequest::none || p.keep.keeping) return;
    // Cleared before it is served, so a call made from within the questions does not take up the
    // same request again.
    m.clear_close_request();
    switch (request) {
    case CloseRequest::keep: keep_work_now(p); return;
    case CloseRequest::end: keep_work_now(p); throw ProgramEnd{0};
    case CloseRequest::ask: {
        // With no work_unsaved hook set, the work counts as saved and the run ends.
        if (!p.keep.work_unsaved || !p.keep.work_unsaved(p)) throw ProgramEnd{0};
        // Nobody can be asked here, so the unsaved work goes to recovery files before the end.
        if (!p.keep.ask_before_closing) {
            keep_work_now(p);
            throw ProgramEnd{0};
        }
        bool ends = false;
        {
            const Answering answering(m);
            ends = p.keep.ask_before_closing(p);
        }
        if (ends) throw ProgramEnd{0};
        return;
    }
    case CloseRequest::none: return;
    }
}

}  // namespace qm
