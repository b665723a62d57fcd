#include "platform/key_script.h"

#include <cctype>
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

ScriptItem key_item(std::uint8_t code, std::uint8_t scan) {
    ScriptItem item;
    item.codes.push_back(code);
    if (code == 0) item.codes.push_back(scan);
    return item;
}

}  // namespace

bool parse_key_script(std::string_view text, std::vector<ScriptItem>& out, std::string& error) {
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
        std::vector<ScriptItem> group;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n) c = text[i++];
                ScriptItem item;
                item.codes.push_back(static_cast<std::uint8_t>(c));
                group.push_back(item);
            }
            if (!closed) {
                error = "unterminated text in key script";
                return false;
            }
        } else {
            std::size_t start = i;
            while (i < n && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '*') ++i;
            std::string_view word = text.substr(start, i - start);
            if (word.rfind("Wait:", 0) == 0) {
                long seconds = 0;
                if (!parse_count(word.substr(5), seconds)) {
                    error = "bad wait in key script: " + std::string(word);
                    return false;
                }
                ScriptItem item;
                item.wait_ms = seconds * 1000;
                group.push_back(item);
            } else if (!word.empty() && word[0] == '#') {
                long value = 0;
                if (!parse_count(word.substr(1), value) || value > 255) {
                    error = "bad key code in key script: " + std::string(word);
                    return false;
                }
                ScriptItem item;
                item.codes.push_back(static_cast<std::uint8_t>(value));
                group.push_back(item);
            } else {
                bool found = false;
                for (const auto& k : NAMED_KEYS)
                    if (word == k.name) {
                        group.push_back(key_item(k.code, 0));
                        found = true;
                        break;
                    }
                for (const auto& k : EXTENDED_KEYS)
                    if (!found && word == k.name) {
                        group.push_back(key_item(0, k.scan));
                        found = true;
                    }
                if (!found) {
                    error = "unknown key in key script: " + std::string(word);
                    return false;
                }
            }
        }
        long repeat = 1;
        if (i < n && text[i] == '*') {
            std::size_t start = ++i;
            while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (!parse_count(text.substr(start, i - start), repeat)) {
                error = "bad repeat count in key script";
                return false;
            }
        }
        for (long r = 0; r < repeat; ++r) out.insert(out.end(), group.begin(), group.end());
    }
    return true;
}

}  // namespace qm
