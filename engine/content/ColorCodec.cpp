// Colours in content: "#rrggbb", "#rrggbbaa" or an array of 3 or 4 channels in 0..1.
#include "engine/content/FieldCodec.h"

namespace rb {

// Both branches return once a whole colour is read; other input falls through to the one error at
// the end and leaves `out` as it was.
void FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            int v[4] = {255, 255, 255, 255};
            bool ok = true;
            // Two digits make one channel: in "#ff8000", i = 1 reads "80", which is 8 * 16 + 0 =
            // 128. With six digits the loop runs three times and alpha keeps 255.
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                const int hi = hex(s[1 + 2 * i]), lo = hex(s[2 + 2 * i]);
                ok = ok && hi >= 0 && lo >= 0;
                v[i] = hi * 16 + lo;
            }
            if (ok) {
                out = Color::FromColor32({static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                                          static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3])});
                return;
            }
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ok = ok && j[i].is_number();
            // Converted only while the channels so far were numbers, because get<double>() throws
            // on a string.
            if (ok) c[i] = static_cast<float>(j[i].get<double>());
        }
        if (ok) {
            out = {c[0], c[1], c[2], c[3]};
            return;
        }
    }
    ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
}

}  // namespace rb
