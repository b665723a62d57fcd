// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "platform/scan_codes.h"

namespace qm {

namespace {

// The keys with a code byte of their own; the extended keys are in the
// scan-code table.
struct NamedKey {
    const char* name;
    std::uint8_t code;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", 13}, {"Esc", 27}, {"Space", 32}, {"Backspace", 8}, {"Tab", 9},
};

bool parse_count(std::string_view s, long& value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool KeyScript::peek(ScriptItem& item) const {
    if (token_ >= tokens_.size()) return false;
    const Token& t = tokens_[token_];
    item = ScriptItem{};
    switch (t.kind) {
    case Kind::text:
        item.codes[0] = static_cast<std::uint8_t>(text_[t.text_at + char_]);
        item.code_count = 1;
        break;
    case Kind::key:
        item.codes = {t.code, t.scan};
        item.code_count = t.code == 0 ? 2 : 1;
        break;
    case Kind::wait: item.wait_ms = static_cast<std::int64_t>(t.wait_seconds) * 1000; break;
    case Kind::close: item.close = t.code; break;
    }
    return true;
}

void KeyScript::pop() {
    if (token_ >= tokens_.size()) return;
    --left_;
    const Token& t = tokens_[token_];
    if (t.kind == Kind::text && ++char_ < t.text_length) return;
    char_ = 0;
    if (++round_ < t.repeat) return;
    round_ = 0;
    ++token_;
}

bool parse_key_script(std::string_view text, KeyScript& out, std::string& error) {
    out = KeyScript{};
    auto fail = [&](std::string message) {
        out = KeyScript{};
        error = std::move(message);
        return false;
    };
    if (text.size() > UINT32_MAX) return fail("key script too long");
    std::uint64_t items = 0, wait_seconds = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text.compare(i, 2, "--") == 0) {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        const std::size_t token_start = i;
        KeyScript::Token token;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            token.kind = KeyScript::Kind::text;
            token.text_at = static_cast<std::uint32_t>(out.text_.size());
            while (i < n) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n) c = text[i++];
                out.text_.push_back(c);
            }
            if (!closed) return fail("unterminated text in key script");
            token.text_length = static_cast<std::uint32_t>(out.text_.size() - token.text_at);
        } else {
            std::size_t start = i;
            while (i < n && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '*') ++i;
            std::string_view word = text.substr(start, i - start);
            if (word.rfind("Wait:", 0) == 0) {
                long seconds = 0;
                if (!parse_count(word.substr(5), seconds)) return fail("bad wait in key script: " + std::string(word));
                token.kind = KeyScript::Kind::wait;
                token.wait_seconds = static_cast<std::uint32_t>(seconds);
            } else if (word == "Close" || word == "Term" || word == "Hide") {
                // The host asks the program to end (see CloseRequest).
                token.kind = KeyScript::Kind::close;
                token.code = static_cast<std::uint8_t>(word == "Close"  ? SCRIPT_CLOSE_WINDOW
                                                       : word == "Term" ? SCRIPT_CLOSE_SESSION
                                                                        : SCRIPT_CLOSE_HIDDEN);
            } else if (!word.empty() && word[0] == '#') {
                long value = 0;
                if (!parse_count(word.substr(1), value) || value > 255)
                    return fail("bad key code in key script: " + std::string(word));
                token.code = static_cast<std::uint8_t>(value);
                // A raw 0 is a byte of its own, not an extended key.
                if (value == 0) {
                    token.kind = KeyScript::Kind::text;
                    token.text_at = static_cast<std::uint32_t>(out.text_.size());
                    token.text_length = 1;
                    out.text_.push_back('\0');
                }
            } else {
                bool found = false;
                for (const auto& k : NAMED_KEYS)
                    if (word == k.name) {
                        token.code = k.code;
                        found = true;
                        break;
                    }
                for (const auto& k : EXTENDED_KEYS)
                    if (!found && word == k.name) {
                        token.code = 0;
                        token.scan = k.scan;
                        found = true;
                    }
                if (!found) return fail("unknown key in key script: " + std::string(word));
            }
        }
        long repeat = 1;
        if (i < n && text[i] == '*') {
            std::size_t start = ++i;
            while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (!parse_count(text.substr(start, i - start), repeat)) return fail("bad repeat count in key script");
        }
        const std::uint64_t once = token.kind == KeyScript::Kind::text ? token.text_length : 1;
        const std::uint64_t count = once * static_cast<std::uint64_t>(repeat);
        const std::string_view written = text.substr(token_start, std::min<std::size_t>(i - token_start, 40));
        if (count > MAX_SCRIPT_ITEMS - items)
            return fail("repeat count too large in key script: " + std::string(written) + " (a script plays at most " +
                        std::to_string(MAX_SCRIPT_ITEMS) + " keys)");
        if (token.kind == KeyScript::Kind::wait) {
            const std::uint64_t seconds =
                static_cast<std::uint64_t>(token.wait_seconds) * static_cast<std::uint64_t>(repeat);
            if (seconds > MAX_SCRIPT_WAIT_SECONDS - wait_seconds)
                return fail("waits too long in key script: " + std::string(written) + " (at most " +
                            std::to_string(MAX_SCRIPT_WAIT_SECONDS) + " seconds in all)");
            wait_seconds += seconds;
        }
        items += count;
        if (count == 0) {
            // Nothing to play: its text is not kept either.
            if (token.kind == KeyScript::Kind::text) out.text_.resize(token.text_at);
            continue;
        }
        token.repeat = static_cast<std::uint32_t>(repeat);
        out.tokens_.push_back(token);
    }
    out.left_ = items;
    out.text_.shrink_to_fit();
    out.tokens_.shrink_to_fit();
    return true;
}

}  // namespace qm
