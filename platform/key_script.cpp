#include "platform/key_script.h"

#include <cctype>
#include <cstdlib>

namespace qm {

namespace {

struct NamedKey {
    const char* name;
    std::uint8_t code;   // 0 for an extended key
    std::uint8_t scan;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", 13, 0}, {"Esc", 27, 0}, {"Space", 32, 0}, {"Backspace", 8, 0}, {"Tab", 9, 0},
    {"Up", 0, 72}, {"Down", 0, 80}, {"Left", 0, 75}, {"Right", 0, 77}, {"PgUp", 0, 73},
    {"PgDn", 0, 81}, {"Home", 0, 71}, {"End", 0, 79}, {"Ins", 0, 82}, {"Del", 0, 83},
    {"F1", 0, 59}, {"F2", 0, 60}, {"F3", 0, 61}, {"F4", 0, 62}, {"F5", 0, 63},
    {"F6", 0, 64}, {"F7", 0, 65}, {"F8", 0, 66}, {"F9", 0, 67}, {"F10", 0, 68},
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
                        group.push_back(key_item(k.code, k.scan));
                        found = true;
                        break;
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
