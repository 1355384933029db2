/*
 * Reads a JSON object into a map from block index to material and title. A bad entry does not stop
 * the loop, so one load can report faults in several blocks. Entries gather in a local map that
 * replaces the output only if this call added no error; otherwise the caller's map stays as it
 * was.
 */
#include "game/level/SOLevelEndSettings.h"

#include <charconv>

void rb::FieldCodec<std::map<int, game::LevelEndValue>>::Read(const nlohmann::json& j,
                                                              std::map<int, game::LevelEndValue>& out,
                                                              LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    std::map<int, game::LevelEndValue> dict;
    const std::size_t before = ctx.errors().size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.Push(it.key());
        const std::string& key = it.key();
        int index = 0;
        // Parsing stops at the first character that does not fit, so "12a" leaves end short of the
        // key's end and is refused. An empty key or a number too big for int sets ec, while "-3"
        // passes.
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (ec != std::errc() || end != key.data() + key.size()) {
            ctx.Error("a block index is a whole number, got the key \"" + key + "\"");
        } else if (!it.value().is_object()) {
            ctx.Error("expected {\"material\": colour, \"title\": text}, got " + DescribeJson(it.value()));
        } else {
            // A field left out keeps its default: white material, empty title.
            game::LevelEndValue value;
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                ctx.Push(f.key());
                if (f.key() == "material")
                    FieldCodec<Color>::Read(f.value(), value.material, ctx);
                else if (f.key() == "title")
                    FieldCodec<std::string>::Read(f.value(), value.title, ctx);
                else
                    ctx.Error("unknown key \"" + f.key() + "\" in a block entry (keys: material, title)");
                ctx.Pop();
            }
            // "1" and "01" give the same index, and the entry visited later wins.
            dict[index] = std::move(value);
        }
        ctx.Pop();
    }
    if (ctx.errors().size() == before) out = std::move(dict);
}
