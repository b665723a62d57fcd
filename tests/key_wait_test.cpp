// SPDX-License-Identifier: GPL-3.0-or-later
// What every wait for a key does before it waits: the screen's words go to
// the voice, a close request is served, the work is kept ahead. Each of the
// three reads (read_key, read_key_or_tap, key_waiting) is held to the same
// cases, so a read that skips a step fails here.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/closing.h"
#include "core/keyboard.h"
#include "core/speech.h"
#include "test_support.h"

namespace qm {
namespace {

// A headless host that may keep the work ahead, with standard error kept:
// the close hooks below write what they were asked to do there.
class WatchedHost : public HeadlessPlatform {
public:
    bool ahead = false;
    std::string told;
    bool keeps_work_ahead() const override { return ahead; }
    void write_stderr(std::string_view text) override { told.append(text); }
};

struct WatchedMachine {
    WatchedHost platform;
    Program program{platform};

    WatchedMachine() {
        platform.set_video_mode(4);
        KeepState& k = program.keep;
        k.work_unsaved = [](Program&) { return true; };
        k.write_recovery_files = [](Program& p) { p.platform.write_stderr("kept "); };
        k.update_recovery_files = [](Program& p) { p.platform.write_stderr("ahead "); };
        // The person answers and goes on.
        k.ask_before_closing = [](Program& p) {
            p.platform.write_stderr("asked ");
            return false;
        };
    }
    void script(const std::string& text) {
        KeyScript keys;
        std::string error;
        if (!parse_key_script(text, keys, error)) ADD_FAILURE() << error;
        platform.set_script(std::move(keys));
    }
};

struct KeyRead {
    const char* name;
    int (*read)(Program&);
    bool only_looks;  // key_waiting leaves the key for read_key
};
const KeyRead READS[] = {
    {"read_key", [](Program& p) { return read_key(p); }, false},
    {"read_key_or_tap",
     [](Program& p) {
         screen_point at;
         return read_key_or_tap(p, at);
     },
     false},
    {"key_waiting", [](Program& p) { return key_waiting(p); }, true},
};

TEST(KeyWait, EveryReadHandsTheScreensWordsToTheVoiceFirst) {
    for (const KeyRead& r : READS) {
        SCOPED_TRACE(r.name);
        WatchedMachine m;
        m.program.speech.on = true;
        say(m.program, "Put Zibo at the place for the cow");
        m.platform.type_code('x');
        r.read(m.program);
        EXPECT_EQ(m.platform.sound_log(), std::vector<std::string>{"say Put Zibo at the place for the cow"});
        EXPECT_TRUE(nothing_to_say(m.program));
    }
}

TEST(KeyWait, EveryReadKeepsTheWorkAheadWhenItHasToWait) {
    for (const KeyRead& r : READS) {
        SCOPED_TRACE(r.name);
        WatchedMachine m;
        m.platform.ahead = true;
        m.script(R"("x")");
        r.read(m.program);
        EXPECT_EQ(m.platform.told, "ahead ");
        // A host that does not keep the work ahead is left alone.
        WatchedMachine plain;
        plain.script(R"("x")");
        r.read(plain.program);
        EXPECT_EQ(plain.platform.told, "");
    }
}

TEST(KeyWait, EveryReadServesCloseRequestsAlike) {
    struct Case {
        const char* what;
        std::vector<CloseRequest> requests;  // made before the read
        const char* typed;                   // keys already in the buffer
        const char* told;                    // what the hooks were asked to do
        bool ends;
        int key;  // what read_key gives when the run goes on
    };
    const Case cases[] = {
        {"a window close is asked about, then the key comes", {CloseRequest::ask}, "", "asked ", false, 'z'},
        {"two window closes before the first is served: nobody answers",
         {CloseRequest::ask, CloseRequest::ask},
         "",
         "kept ",
         true,
         0},
        {"a window close waits for the keys typed before it", {CloseRequest::ask}, "ab", "", false, 'a'},
        {"an end is served at once, typed-ahead keys or not", {CloseRequest::end}, "ab", "kept ", true, 0},
        {"a window close and then an end: the end", {CloseRequest::ask, CloseRequest::end}, "", "kept ", true, 0},
        {"a hidden page keeps the work and the run goes on", {CloseRequest::keep}, "", "kept ", false, 'z'},
    };
    for (const KeyRead& r : READS)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(r.name) + ": " + c.what);
            WatchedMachine m;
            for (const char* k = c.typed; *k; ++k) m.platform.type_code(static_cast<std::uint8_t>(*k));
            m.script(R"("z")");
            for (CloseRequest request : c.requests) m.platform.request_close(request);
            if (c.ends) {
                EXPECT_THROW(r.read(m.program), ProgramEnd);
            } else if (r.only_looks) {
                EXPECT_EQ(r.read(m.program), 1);
                EXPECT_EQ(read_key(m.program), c.key);
            } else {
                EXPECT_EQ(r.read(m.program), c.key);
            }
            EXPECT_EQ(m.platform.told, c.told);
        }
}

}  // namespace
}  // namespace qm
