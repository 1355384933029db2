/*
 * Picks how many bytes of the word to show, copies them with control bytes escaped, then puts the
 * dots and the byte count around the closing quote.
 */
#include "engine/core/Quoted.h"

#include <cstdio>

namespace rb {

std::string Quoted(std::string_view word) {
    constexpr std::size_t kShown = 60;
    std::size_t cut = word.size();
    // Up to 80 bytes are shown whole; 81 are cut to at most 60, so a cut always hides more than
    // 20.
    if (cut > kShown + 20) {
        cut = kShown;
        // Not inside a UTF-8 sequence: back to the byte that starts one.
        while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out = "'";
    for (std::size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "'";
    if (cut < word.size())
        out.insert(out.size() - 1, "...") += " (" + std::to_string(word.size()) + " bytes)";
    return out;
}

}  // namespace rb
