/*
 * Turns the JSON files of the content folder into staged game objects and checks whole builds of
 * scenes. A scene or template goes through Document (read and cached), a count of the objects it
 * expands to, BuildObject's recursion over plain objects, placed templates and children, the
 * deferred work, and the check of required references; its objects reach the caller's list only if
 * all of that succeeds. BeginCheck reads the build list, stages the scene to keep and lets workers
 * try the others, and FinishCheck collects their errors. StageScene then hands out the kept scene,
 * or waits for the check before building another. The document caches, stacks and origins belong
 * to one loader and have no lock, so each checking thread has its own loader.
 */
#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/content/TemplatePrefab.h"
#include "engine/content/WorldBoundsCheck.h"

namespace rb {
namespace fs = std::filesystem;

namespace {
// The parser quotes the bytes it stopped at, which in a broken file may be broken UTF-8; such a
// message could not go into the JSON trace. Each byte outside a well-formed sequence becomes '?'.
std::string ValidUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < s.size() && static_cast<unsigned char>(s[i]) >= lo &&
               static_cast<unsigned char>(s[i]) <= hi;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The length of the sequence starting at `i`, 0 when it is malformed. The narrower
        // second-byte ranges refuse overlong forms (after E0 and F0), surrogates (after ED) and
        // values above U+10FFFF (after F4); C0, C1 and F5 upwards match no branch.
        std::size_t n = 0;
        if (c < 0x80)
            n = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            n = cont(i + 1) ? 2 : 0;
        else if (c == 0xE0)
            n = cont(i + 1, 0xA0) && cont(i + 2) ? 3 : 0;
        else if (c == 0xED)
            n = cont(i + 1, 0x80, 0x9F) && cont(i + 2) ? 3 : 0;
        else if (c >= 0xE1 && c <= 0xEF)
            n = cont(i + 1) && cont(i + 2) ? 3 : 0;
        else if (c == 0xF0)
            n = cont(i + 1, 0x90) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3)
            n = cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        else if (c == 0xF4)
            n = cont(i + 1, 0x80, 0x8F) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        // Skips a single byte, so a good character right after a broken lead survives: E2 41
        // becomes "?A", not "?".
        if (n == 0) {
            out += '?';
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

// Threads for the content check beside the calling one.
std::size_t CheckWorkers() {
    // hardware_concurrency() may return 0 when it does not know; the clamp makes that 1, hence no
    // workers. Four cores give 3 workers, sixteen give 7.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8) - 1;
}
// None where the platform has no threads.
bool CheckThreadsAvailable() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}
}  // namespace

ContentLoader::ContentLoader(std::string contentDir, const Registries& registries)
    : m_registries(registries) {
    // The root is stored with links and ".." resolved, because ReadJson compares it as a text
    // prefix with paths resolved the same way.
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(fs::absolute(contentDir), ec);
    m_root = ec ? contentDir : canon.string();
}

// A check builds and drops every object of every scene; the scenes share nothing but the read-only
// registries, so the others are checked on workers, each with a loader of its own and one shared
// set of parsed documents, while this thread builds the scene it keeps.
struct ContentLoader::PendingCheck {
    SharedDocuments shared;
    // Sized before the workers start and never resized while they run. Each slot is written by the
    // one thread that has that scene, so it needs no lock.
    std::vector<std::optional<ContentError>> found;  // by build index
    // The next scene to take. A thread claims an index with fetch_add, so no two check the same
    // scene; a value at or past the scene count ends the work.
    std::atomic<std::size_t> next{0};
    // Counts the workers alone, not the calling thread; the one that brings it to 0 frees the
    // shared documents.
    std::atomic<std::size_t> workersLeft{0};
    int keepScene = -1;
    bool besidePlay = false;
    std::thread::id caller;
    std::vector<std::thread> workers;
};

ContentLoader::~ContentLoader() {
    if (!m_check) return;
    // A worker in the middle of a scene still finishes it, and it uses both this loader and the
    // check, so both must stay until the joins below return.
    m_check->next = m_scenes.size();  // the workers take no further scene
    for (auto& w : m_check->workers) w.join();
}

// Reads and parses one file without touching the caches. `unopened` marks the failures in which
// the path led to no readable file, as opposed to a file with bad contents; NameAtBuild relies on
// the difference to blame build.json.
bool ContentLoader::ReadJson(const std::string& relPath, nlohmann::json& out, ContentError& error) const {
    error = {relPath, "", ""};
    const fs::path rel(relPath);
    if (relPath.empty() || rel.is_absolute()) {
        error.reason = "the path must be relative to the content folder";
        error.unopened = true;
        return false;
    }
    if (relPath.find('\0') != std::string::npos) {
        // The system would stop reading the name at the NUL and open another file than the one named.
        error.reason = "the path contains a NUL character";
        error.unopened = true;
        return false;
    }
    std::error_code ec;
    // Resolves ".." and links before the containment test, which would otherwise see only the
    // spelling: "a/../../x" starts inside the folder and ends outside it.
    const fs::path full = fs::weakly_canonical(fs::path(m_root) / rel, ec);
    if (ec) {
        // The system cannot follow the path at all (a name too long, a folder it may not enter).
        error.reason = ec == std::errc::filename_too_long ? "the path is too long for the system (" +
                                                                std::to_string(relPath.size()) + " bytes)"
                                                          : "cannot follow the path: " + ec.message();
        error.unopened = true;
        return false;
    }
    const std::string fullStr = full.string();
    // A common prefix is not enough: with the root "/game/content", the path
    // "/game/content2/a.json" has it too. The character after the root must be a '/'.
    if (fullStr.compare(0, m_root.size(), m_root) != 0 ||
        (fullStr.size() > m_root.size() && fullStr[m_root.size()] != '/')) {
        error.reason = "the path leads outside the content folder";
        error.unopened = true;
        return false;
    }
    switch (fs::status(full, ec).type()) {
        case fs::file_type::regular:
            break;
        case fs::file_type::not_found:
            error.reason = "no such file in the content folder";
            error.unopened = true;
            return false;
        case fs::file_type::directory:
            error.reason = "it is a folder, not a file";
            error.unopened = true;
            return false;
        case fs::file_type::fifo:
            error.reason = "it is a pipe, not a file";
            error.unopened = true;
            return false;
        default:
            error.reason = ec ? "cannot read it: " + ec.message() : "it is not a regular file";
            error.unopened = true;
            return false;
    }
    if (fs::file_size(full, ec) > kMaxFileBytes) {
        error.reason = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::string text;
    {
        std::ifstream in(full, std::ios::binary);
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size > 0) {
            text.resize(static_cast<std::size_t>(size));
            in.read(text.data(), size);
            // Cut to what was really read, in case the file became shorter after it was measured.
            // An empty file leaves the text empty, which the parser refuses.
            text.resize(static_cast<std::size_t>(in.gcount()));
        }
    }

    // The parser and everything after it recurse; refuse absurd nesting before parsing.
    int depth = 0, line = 1;
    // Brackets inside strings must not count. The escape flag keeps an escaped quote from ending
    // the string, so a '[' after it is still skipped. Closing brackets may take the depth below 0;
    // the parser refuses such a file.
    bool inString = false, escape = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                error.reason = "nesting deeper than " + std::to_string(kMaxNesting) + " levels at line " +
                               std::to_string(line);
                return false;
            }
        } else if (c == ']' || c == '}')
            --depth;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column.
        std::size_t l = 1, col = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++l;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // The library puts its exception identifier in front of the message; the text is kept from
        // "parse error" on.
        const auto pos = what.find("parse error");
        if (pos != std::string::npos) what = what.substr(pos);
        error.reason = "not valid JSON at line " + std::to_string(l) + ", column " + std::to_string(col) +
                       " (" + ValidUtf8(what) + ")";
        return false;
    } catch (const nlohmann::json::exception& e) {
        error.reason = "not valid JSON (" + ValidUtf8(e.what()) + ")";
        return false;
    }
    return true;
}

// Fills m_scenes in the order of the array, so a scene's position there is its build index. The
// old list is dropped first, so no thread may be reading it; BeginCheck finishes a running check
// before calling this.
bool ContentLoader::LoadBuild(ContentError& error) {
    m_scenes.clear();
    nlohmann::json doc;
    if (!ReadJson("build.json", doc, error)) return false;
    error = {"build.json", "", ""};
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error.reason = "expected an object with \"scenes\": an array of scene files";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") {
            error = {"build.json", "/" + it.key(), "unknown key (build.json has \"scenes\")"};
            return false;
        }
    const auto& list = doc["scenes"];
    if (list.empty()) {
        error = {"build.json", "/scenes", "the build needs at least the boot scene"};
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            error = {"build.json", "/scenes/" + std::to_string(i),
                     "expected a scene file path, got " + DescribeJson(list[i])};
            return false;
        }
        if (list[i].get<std::string>().empty()) {
            error = {"build.json", "/scenes/" + std::to_string(i), "a scene file path cannot be empty"};
            return false;
        }
        // The scene's name is its file name without folder and extension: "scenes/Level1.json"
        // gives "Level1".
        m_scenes.push_back(
            {list[i].get<std::string>(), fs::path(list[i].get<std::string>()).stem().string()});
    }
    return true;
}

std::string ContentLoader::SceneName(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < SceneCount() ? m_scenes[static_cast<std::size_t>(buildIndex)].name
                                                        : "";
}

namespace {
using namespace std::string_view_literals;
// A placement has no "components" key: the template brings the components, and "overrides" changes
// their fields.
constexpr std::initializer_list<std::string_view> kPlacementKeys = {
    "template"sv, "name"sv,     "tag"sv,   "layer"sv,     "active"sv,
    "position"sv, "rotation"sv, "scale"sv, "overrides"sv, "children"sv};
constexpr std::initializer_list<std::string_view> kObjectKeys = {"name"sv,   "tag"sv,        "layer"sv,
                                                                 "active"sv, "position"sv,   "rotation"sv,
                                                                 "scale"sv,  "components"sv, "children"sv};

bool IsOneOf(std::string_view k, std::initializer_list<std::string_view> keys) {
    for (std::string_view s : keys)
        if (k == s) return true;
    return false;
}

// Names every key of `d` that is not one of `keys`; `what` says what the keys belong to.
void CheckKeys(const nlohmann::json& d, std::initializer_list<std::string_view> keys, const char* what,
               LoadContext& ctx) {
    // Goes on after an unknown key instead of returning. The error marks the context as failed,
    // which discards the staged objects at the end.
    for (auto it = d.begin(); it != d.end(); ++it)
        if (!IsOneOf(it.key(), keys))
            ctx.ErrorAt(it.key(), "unknown key \"" + it.key() + "\" in " + std::string(what));
}

// Reads the object keys that a plain object and a template placement share.
void ReadObjectHeader(const nlohmann::json& d, GameObject& o, LoadContext& ctx) {
    // Leaves the target alone when the key is absent. As the targets start with the object's
    // present values, a placement that gives only "position" keeps the template's rotation and
    // scale.
    auto field = [&](const char* key, auto& target) {
        const auto it = d.find(key);
        if (it == d.end()) return;
        const auto at = ctx.At(key);
        FieldCodec<std::decay_t<decltype(target)>>::Read(*it, target, ctx);
    };
    // Read into a copy, so a bad name never reaches the object. The '/' is refused because it
    // separates names in object paths, such as the keys of "overrides".
    std::string name = o.name;
    field("name", name);
    if (name.empty() || name.find('/') != std::string::npos)
        ctx.ErrorAt("name", "an object name must be non-empty and contain no '/'");
    else
        o.name = name;
    field("tag", o.tag);
    int layer = o.layer;
    field("layer", layer);
    if (layer < 0 || layer > 31)
        ctx.ErrorAt("layer", "a layer is a number from 0 to 31, got " + std::to_string(layer));
    else
        o.layer = layer;
    bool active = o.activeSelf();
    field("active", active);
    o.SetActive(active);
    // The pose is local to the parent. The three values start from the object's own, so setting
    // them all back changes just what the keys gave.
    Vector3 p = o.transform().localPosition(), s = o.transform().localScale();
    Quaternion r = o.transform().localRotation();
    field("position", p);
    field("rotation", r);
    field("scale", s);
    o.transform().SetLocalPosition(p);
    o.transform().SetLocalRotation(r);
    o.transform().SetLocalScale(s);
}

// The "enabled" key of a component description or override.
void ReadEnabled(const nlohmann::json& d, Component& c, LoadContext& ctx) {
    // Overrides reach this point without their shape having been tested, so a value that is not an
    // object is left alone here.
    if (!d.is_object()) return;
    const auto it = d.find("enabled");
    if (it == d.end()) return;
    bool en = c.enabled();
    const auto at = ctx.At("enabled");
    FieldCodec<bool>::Read(*it, en, ctx);
    c.SetEnabled(en);
}
}  // namespace

// Adds the described object and everything below it to `out`, parents before children. Returns
// null when the description is no object or its template cannot be staged; other errors still
// return the object, and the failed context makes the caller discard it all. `templateDepth` is 0
// in a scene file and grows by 1 with each template entered.
GameObject* ContentLoader::BuildObject(const nlohmann::json& d, Transform* parent, StagedObjects& out,
                                       LoadContext& ctx, int templateDepth) {
    if (!d.is_object()) {
        ctx.Error("expected an object description, got " + DescribeJson(d));
        return nullptr;
    }
    const auto placed = d.find("template");
    // Marks where this description's objects begin in `out`, so the bounds check looks at those
    // and not at objects staged earlier.
    const std::size_t first = out.size();
    GameObject* obj = placed != d.end() ? PlaceTemplate(d, *placed, parent, out, ctx, templateDepth)
                                        : BuildPlainObject(d, parent, out, ctx);
    // Placed where it finally stands once its parents are built: in the file being staged.
    if (obj && templateDepth == m_boundsDepth && !ctx.failed())
        CheckBounds(out, first, placed != d.end(), ctx);
    // Children come last: the bounds check above covers what this description added by itself, and
    // each child passes through BuildObject and its own check. Objects of a nested template are
    // staged at a greater depth and skipped there, then checked as part of the placement in the
    // outer file.
    if (obj) BuildChildren(d, *obj, out, ctx, templateDepth);
    return obj;
}

// The objects one description added: a plain object, or a placed template's whole tree (its root
// first). The first of them past the bound is refused.
void ContentLoader::CheckBounds(const StagedObjects& out, std::size_t first, bool placement,
                                LoadContext& ctx) const {
    // Entry `first` is the plain object itself or the root of the placed template, and it ends the
    // walk up that names an inner object below.
    const Transform& root = out[first]->transform();
    for (std::size_t i = first; i < out.size(); ++i) {
        BoundsProblem problem;
        if (CheckWorldBounds(*out[i], problem)) continue;
        // A placement's own keys name its root's pose; its components come from the template.
        const bool ownKey = i == first && (!placement || problem.key.rfind("components/", 0) != 0);
        if (ownKey && !problem.key.empty()) {
            const std::size_t slash = problem.key.find('/');  // "components/2": two segments
            if (slash == std::string::npos) return ctx.ErrorAt(problem.key, problem.reason);
            const auto at = ctx.At(problem.key.substr(0, slash));
            return ctx.ErrorAt(problem.key.substr(slash + 1), problem.reason);
        }
        if (ownKey) return ctx.Error(problem.reason);
        // Names the object by its path below the template's root, gathered from the bottom up:
        // "Hand" first, then "Arm/Hand". It stays empty for the root itself, whose components also
        // come from the template and so have no key in this file.
        std::string inner;
        for (const Transform* t = &out[i]->transform(); t && t != &root; t = t->parent())
            inner = t->gameObject().name + (inner.empty() ? "" : "/" + inner);
        return ctx.Error(
            (inner.empty() ? std::string("the template's root") : "the template's object \"" + inner + "\"") +
            ": " + problem.reason);
    }
}

// Stages the template on its own first, then applies what the placing file says, in this order:
// parent, object keys, overrides. The returned object is the template's root, so the placement
// adds no object of its own around it.
GameObject* ContentLoader::PlaceTemplate(const nlohmann::json& d, const nlohmann::json& ref,
                                         Transform* parent, StagedObjects& out, LoadContext& ctx,
                                         int templateDepth) {
    CheckKeys(d, kPlacementKeys,
              "a template placement (keys: template, name, tag, layer, active, position, rotation, scale, "
              "overrides, children)",
              ctx);
    StagedObjects placed;
    if (!StagePlacedTemplate(ref, placed, ctx, templateDepth)) return nullptr;
    GameObject* obj = placed.front().get();
    // Only components with required references have an origin; the outermost placement is the
    // last to write.
    if (!m_origins.empty()) {
        // The path is fetched at the first component that needs it and then reused. Nested
        // placements run from the inside out, so an outer one replaces what an inner one wrote.
        std::string where;
        for (const auto& o : placed)
            for (const auto& c : o->components()) {
                const auto it = m_origins.find(c.get());
                if (it == m_origins.end()) continue;
                if (where.empty()) where = ctx.path();
                it->second.placedFile = ctx.file();
                it->second.placedPath = where;
            }
    }
    if (parent) obj->transform().SetParent(parent, false);
    ReadObjectHeader(d, *obj, ctx);
    // Moving the owning pointers leaves the objects where they are, so `obj` stays valid for the
    // overrides below.
    for (auto& p : placed) out.push_back(std::move(p));
    // The template's own fields and deferred work were finished by StageTemplate, so an override
    // is read over the finished values and wins.
    if (const auto ov = d.find("overrides"); ov != d.end()) ApplyOverrides(*ov, *obj, ctx);
    return obj;
}

bool ContentLoader::StagePlacedTemplate(const nlohmann::json& ref, StagedObjects& placed, LoadContext& ctx,
                                        int templateDepth) {
    const auto at = ctx.At("template");
    if (!ref.is_string()) {
        ctx.Error("expected a template path, got " + DescribeJson(ref));
        return false;
    }
    const std::string path = ref.get<std::string>();
    // Stops the recursion before the next template is entered; the cycle test below gives the
    // clearer message for loops it can see.
    if (templateDepth >= kMaxTemplateDepth) {
        ctx.Error("templates nest more than " + std::to_string(kMaxTemplateDepth) +
                  " deep (a template placing itself?)");
        return false;
    }
    // A template that places itself (directly or through others) would never end.
    const std::string key = fs::path(path).lexically_normal().string();
    // Compared in normal form, so "x/../a.json" and "a.json" count as one. If a.json places
    // b.json, which places a.json again, the stack holds both and the message reads "a.json ->
    // b.json -> a.json".
    if (std::find(m_placingStack.begin(), m_placingStack.end(), key) != m_placingStack.end()) {
        std::string chain;
        for (const auto& p : m_placingStack) chain += p + " -> ";
        ctx.Error("the template \"" + path + "\" places itself (" + chain + key + ")");
        return false;
    }
    ContentError e;
    m_placingStack.push_back(key);
    // Passes false because this template is not the outermost: a required reference it leaves open
    // may still be set by the overrides of a file around it. The pop below runs on failure too, so
    // the stack stays balanced.
    const bool staged = StageTemplate(path, placed, e, templateDepth + 1, false);
    m_placingStack.pop_back();
    if (!staged) ctx.Error("template \"" + path + "\": " + e.Format());
    return staged;
}

// Overrides: {"child/path" or ".": {"ComponentType": {fields}}}, read in the placing file.
void ContentLoader::ApplyOverrides(const nlohmann::json& ov, GameObject& obj, LoadContext& ctx) {
    const auto at = ctx.At("overrides");
    if (!ov.is_object()) return ctx.Error("expected an object of overrides, got " + DescribeJson(ov));
    std::vector<const Transform*> done;
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        const auto atObject = ctx.At(it.key());
        Transform* t =
            (it.key() == "." || it.key().empty()) ? &obj.transform() : obj.transform().Find(it.key());
        // Two spellings of one path ("Child", "./Child") would read the same fields twice, and
        // the first read's pending references would then point into replaced storage.
        const bool twice = t && std::find(done.begin(), done.end(), t) != done.end();
        // Remembers the object rather than the key, as two different keys can lead to the same
        // object. The second one is reported and its fields are not read.
        if (t) done.push_back(t);
        if (!t)
            ctx.Error("the template has no object at \"" + it.key() + "\"");
        else if (twice)
            ctx.Error("the object at \"" + it.key() +
                      "\" is overridden twice (under two spellings of its path)");
        else if (!it.value().is_object())
            ctx.Error("expected an object of component types, got " + DescribeJson(it.value()));
        else
            for (auto ct = it.value().begin(); ct != it.value().end(); ++ct)
                OverrideComponent(ct.key(), ct.value(), t->gameObject(), ctx);
    }
}

void ContentLoader::OverrideComponent(const std::string& typeName, const nlohmann::json& fields,
                                      GameObject& obj, LoadContext& ctx) {
    const auto at = ctx.At(typeName);
    const auto* type = m_registries.components.Find(typeName);
    if (!type) return ctx.Error("unknown component type \"" + typeName + "\"");
    Component* target = nullptr;
    for (const auto& c : obj.components())
        if (type->isInstance(*c)) {
            target = c.get();  // the first, as references and bindings take
            break;
        }
    if (!target) return ctx.Error("the object has no " + typeName + " component to override");
    // "enabled" is passed along as a known key because ReadEnabled handles it, not the type's
    // field list.
    ReadFields(*type, *target, fields, ctx, {"enabled"});
    ReadEnabled(fields, *target, ctx);
}

GameObject* ContentLoader::BuildPlainObject(const nlohmann::json& d, Transform* parent, StagedObjects& out,
                                            LoadContext& ctx) {
    CheckKeys(
        d, kObjectKeys,
        "an object (keys: name, tag, layer, active, position, rotation, scale, components, children; or "
        "template to place one)",
        ctx);
    // The object enters `out` before its keys are read and stays there after an error, so its
    // children are read as well. The caller throws the whole list away when the context has
    // failed.
    out.push_back(std::make_unique<GameObject>("GameObject"));
    GameObject* obj = out.back().get();
    if (parent) obj->transform().SetParent(parent, false);
    ReadObjectHeader(d, *obj, ctx);
    const auto found = d.find("components");
    if (found == d.end()) return obj;
    const auto at = ctx.At("components");
    const auto& list = *found;
    if (!list.is_array()) {
        ctx.Error("expected an array of components, got " + DescribeJson(list));
        return obj;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto atComponent = ctx.At(i);
        ReadComponent(list[i], *obj, ctx);
    }
    return obj;
}

void ContentLoader::ReadComponent(const nlohmann::json& cd, GameObject& obj, LoadContext& ctx) {
    // A value that is not an object gets end() in place of a lookup, so it shares the message for
    // a missing "type".
    const auto typeKey = cd.is_object() ? cd.find("type") : cd.end();
    if (typeKey == cd.end() || !typeKey->is_string())
        return ctx.Error("a component needs \"type\": the component type's name");
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    const auto* type = m_registries.components.Find(typeName);
    if (!type) return ctx.ErrorAt("type", "unknown component type \"" + typeName + "\"");
    std::unique_ptr<Component> c = type->create();
    ReadFields(*type, *c, cd, ctx, {"type", "enabled"});
    ReadEnabled(cd, *c, ctx);
    // Where it was declared, for the message about a required reference left unset.
    if (type->hasRequired) m_origins[c.get()] = {ctx.file(), ctx.path(), "", ""};
    // Moving the pointer does not move the component, so the address used as the key in m_origins
    // still finds it in PlaceTemplate and CheckRequired.
    obj.AttachComponent(std::move(c));
}

// Builds the children under `obj` at the same template depth, since they are written in the same
// file. For a placement they join the children the template's root already has.
void ContentLoader::BuildChildren(const nlohmann::json& d, GameObject& obj, StagedObjects& out,
                                  LoadContext& ctx, int templateDepth) {
    const auto found = d.find("children");
    if (found == d.end()) return;
    const auto at = ctx.At("children");
    const auto& kids = *found;
    if (!kids.is_array()) return ctx.Error("expected an array of objects, got " + DescribeJson(kids));
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const auto atChild = ctx.At(i);
        BuildObject(kids[i], &obj.transform(), out, ctx, templateDepth);
    }
}

// Looks in this loader's cache, then in the one shared by a running check, then on disk. Failures
// are not cached, so the next request reads the file again. Callers hold the shared pointer while
// they build, which keeps the document alive even if its cache entry is erased meanwhile.
std::shared_ptr<const nlohmann::json> ContentLoader::Document(const std::string& path, ContentError& error) {
    if (const auto cached = m_documents.find(path); cached != m_documents.end()) return cached->second;
    if (m_shared) {
        const std::lock_guard lock(m_shared->guard);
        if (const auto it = m_shared->documents.find(path); it != m_shared->documents.end())
            return m_documents.emplace(path, it->second).first->second;
    }
    nlohmann::json read;
    if (!ReadJson(path, read, error)) return nullptr;
    // The document is const from here on, so several threads may read it without a lock. The file
    // was parsed outside the lock, so a large one does not hold up the other threads.
    auto doc = std::make_shared<const nlohmann::json>(std::move(read));
    if (m_shared) {
        const std::lock_guard lock(m_shared->guard);
        doc = m_shared->documents.emplace(path, doc).first->second;  // a file read twice at once: one wins
    }
    m_documents.emplace(path, doc);
    return doc;
}

namespace {
std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) {
    // The value one above the limit stands for "too many", whatever the true sum; TooManyObjects
    // prints it as "more than" the limit.
    return std::min(a + b, ContentLoader::kMaxSceneObjects + 1);  // both are capped, so no overflow
}

std::string TooManyObjects(const char* what, std::uint64_t count) {
    return std::string(what) + " expands to " +
           (count > ContentLoader::kMaxSceneObjects ? "more than " : "") +
           std::to_string(std::min(count, ContentLoader::kMaxSceneObjects)) +
           " objects through the templates it places; a scene may have at most " +
           std::to_string(ContentLoader::kMaxSceneObjects);
}
}  // namespace

// Works out how many objects a description would build without building any. Templates multiply:
// five levels that each place ten of the next already make 100000 objects out of a few short
// files.
std::uint64_t ContentLoader::CountObjects(const nlohmann::json& d, int templateDepth) {
    if (!d.is_object()) return 0;
    // A plain object counts as 1. A placement counts as its template's objects, because the
    // template's root is the placed object: a template of 3 objects placed with 2 plain children
    // gives 5.
    std::uint64_t n = 1;
    if (const auto t = d.find("template"); t != d.end())
        n = t->is_string() ? CountTemplate(t->get_ref<const std::string&>(), templateDepth + 1) : 0;
    if (const auto kids = d.find("children"); kids != d.end() && kids->is_array())
        for (const auto& child : *kids) n = AddCapped(n, CountObjects(child, templateDepth));
    return n;
}

// Each path is counted once and then looked up, so a template placed a thousand times costs one
// walk. The counts are cleared before each scene or outermost template, as a file may have been
// read anew since.
std::uint64_t ContentLoader::CountTemplate(const std::string& path, int templateDepth) {
    if (const auto it = m_objectCounts.find(path); it != m_objectCounts.end()) return it->second;
    // Too deep or placing itself: the build refuses it with its own message.
    if (templateDepth > kMaxTemplateDepth ||
        std::find(m_countingStack.begin(), m_countingStack.end(), path) != m_countingStack.end())
        return 0;
    // The error is dropped because the build asks for the same document again and reports the
    // failure where the template is placed.
    ContentError ignored;
    const auto doc = Document(path, ignored);
    if (!doc) return 0;
    // Holds the templates being counted, so one that places itself, directly or through others,
    // ends the recursion instead of running for ever.
    m_countingStack.push_back(path);
    const std::uint64_t n = CountObjects(*doc, templateDepth);
    m_countingStack.pop_back();
    m_objectCounts[path] = n;
    return n;
}

// Builds one template file in a context of its own, so its errors carry its own path. `outermost`
// is true for a template staged for itself and false for one placed by another file; the count of
// objects, the bounds depth and the required references are handled for the outermost alone.
bool ContentLoader::StageTemplate(const std::string& path, StagedObjects& out, ContentError& error,
                                  int templateDepth, bool outermost) {
    const std::shared_ptr<const nlohmann::json> doc = Document(path, error);
    if (!doc) return false;
    if (outermost) {
        // A nested template needs no count here: the scene or outermost template around it has
        // already counted it in.
        m_objectCounts.clear();
        const std::uint64_t n = CountObjects(*doc, templateDepth);
        if (n > kMaxSceneObjects) {
            error = {path, "", TooManyObjects("the template", n)};
            return false;
        }
    }
    LoadContext ctx(*this, path);
    StagedObjects built;
    // Saved and put back because a template may be staged while another file is still being built,
    // as LoadPrefab does, and that build must go on with its own depth.
    const int boundsDepth = m_boundsDepth;
    if (outermost) m_boundsDepth = templateDepth;
    BuildObject(*doc, nullptr, built, ctx, templateDepth);
    m_boundsDepth = boundsDepth;
    // Deferred work waits until the whole tree stands, and is skipped after an error, when the
    // tree is about to be dropped.
    if (!ctx.failed() && !built.empty()) {
        ctx.SetRoots({built.front().get()}, true);
        ctx.RunDeferred();
    }
    const bool ok = !ctx.failed() && !built.empty() && (!outermost || CheckRequired(built, error));
    // While a scene is being staged the origins stay: the scene's own CheckRequired still needs
    // them, and StageSceneDocument clears them afterwards.
    if (outermost && !m_stagingScene) m_origins.clear();
    if (!ok) {
        if (ctx.failed() || built.empty())
            error =
                ctx.failed() ? ctx.errors().front() : ContentError{path, "", "the template holds no object"};
        m_documents.erase(path);  // a fixed file is read again next time
        return false;
    }
    for (auto& b : built) out.push_back(std::move(b));
    return true;
}

void ContentLoader::NameAtBuild(int buildIndex, ContentError& error) const {
    // Rewrites the error only when the scene file itself could not be opened, since the wrong path
    // then stands in build.json. Bad contents keep the scene file's name and place.
    const std::string& file = m_scenes[static_cast<std::size_t>(buildIndex)].file;
    if (error.unopened && error.file == file)
        error = {"build.json", "/scenes/" + std::to_string(buildIndex), "\"" + file + "\": " + error.reason};
}

bool ContentLoader::StageBuildScene(int buildIndex, StagedObjects& out, ContentError& error) {
    if (StageSceneFile(m_scenes[static_cast<std::size_t>(buildIndex)].file, out, error)) return true;
    NameAtBuild(buildIndex, error);
    return false;
}

std::shared_ptr<const nlohmann::json> ContentLoader::BuildSceneDocument(int buildIndex, ContentError& error) {
    auto doc = Document(m_scenes[static_cast<std::size_t>(buildIndex)].file, error);
    if (!doc) NameAtBuild(buildIndex, error);
    return doc;
}

bool ContentLoader::StageSceneFile(const std::string& file, StagedObjects& out, ContentError& error) {
    const std::shared_ptr<const nlohmann::json> kept = Document(file, error);
    if (!kept) return false;
    const bool ok = StageSceneDocument(file, *kept, out, error);
    if (!ok) m_documents.erase(file);  // a fixed file is read again next time
    return ok;
}

// Appends the scene's objects to `out`, or leaves `out` untouched and gives the first error. The
// shape and size of the scene are settled first, and m_stagingScene is set after those early
// returns, so none of them leaves it on.
bool ContentLoader::StageSceneDocument(const std::string& file, const nlohmann::json& doc, StagedObjects& out,
                                       ContentError& error) {
    LoadContext ctx(*this, file);
    if (!doc.is_object()) {
        error = {file, "", "a scene file is a JSON object with \"objects\", got " + DescribeJson(doc)};
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "name") {
            error = {file, "/" + it.key(), "unknown key (a scene has \"name\" and \"objects\")"};
            return false;
        }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        error = {file, "/objects", "a scene needs \"objects\": an array of objects"};
        return false;
    }
    // Refused before anything is built.
    m_objectCounts.clear();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < doc["objects"].size(); ++i) {
        const std::uint64_t n = CountObjects(doc["objects"][i], 0);
        // The error names the object that takes the sum over the limit, with its own share. Were
        // the limit 10, objects of 6 and 7 would be refused at /objects/1, with 7 for that object
        // alone.
        total = AddCapped(total, n);
        if (total > kMaxSceneObjects) {
            error = {file, "/objects/" + std::to_string(i),
                     TooManyObjects("the scene", total) + " (this object alone expands to " +
                         (n > kMaxSceneObjects ? "more than " : "") +
                         std::to_string(std::min(n, kMaxSceneObjects)) + ")"};
            return false;
        }
    }
    StagedObjects built;
    std::vector<GameObject*> roots;
    m_origins.clear();
    // Tells StageTemplate not to clear m_origins when a template is tried out in the middle of
    // this scene.
    m_stagingScene = true;
    const int boundsDepth = m_boundsDepth;
    // Depth 0 is the scene file itself, so plain objects are checked here and templates as whole
    // placements, at the pose they have in the scene.
    m_boundsDepth = 0;
    {
        const auto at = ctx.At("objects");
        for (std::size_t i = 0; i < doc["objects"].size(); ++i) {
            const auto atObject = ctx.At(i);
            if (GameObject* r = BuildObject(doc["objects"][i], nullptr, built, ctx, 0)) roots.push_back(r);
        }
    }
    m_boundsDepth = boundsDepth;
    // The roots are handed over once all objects exist, so the deferred work sees the complete
    // scene and does not depend on the order in the file.
    ctx.SetRoots(roots, false);
    if (!ctx.failed()) ctx.RunDeferred();
    if (ctx.failed()) error = ctx.errors().front();
    const bool ok = !ctx.failed() && CheckRequired(built, error);
    m_stagingScene = false;
    m_origins.clear();
    if (!ok) return false;  // `built` goes here, never seen by a world
    for (auto& b : built) out.push_back(std::move(b));
    return true;
}

// Runs after the overrides and the deferred work, the last chance for a reference to be set. It
// stops at the first one still missing.
bool ContentLoader::CheckRequired(const StagedObjects& built, ContentError& error) const {
    for (const auto& o : built)
        for (const auto& c : o->components()) {
            const auto* type = m_registries.components.TypeOf(*c);
            if (!type || !type->hasRequired) continue;
            for (const auto& f : type->fields) {
                if (!f.required || f.isSet(*c)) continue;
                const auto it = m_origins.find(c.get());
                const Origin origin = it != m_origins.end() ? it->second : Origin{};
                const std::string what =
                    "the required reference \"" + f.name + "\" of " + type->name + " is not set";
                // With no placement involved, the error points at the component's own description.
                // Otherwise it points at the outermost placement, where the author can add an
                // override, and mentions the template's file and path in the text.
                if (origin.placedFile.empty())
                    error = {origin.file, origin.path + "/" + f.name, what};
                else
                    error = {origin.placedFile, origin.placedPath,
                             what + " (" + origin.file + ": " + origin.path +
                                 "); set it in the template or in this placement's overrides"};
                return false;
            }
        }
    return true;
}

// A scene kept by BeginCheck is handed over at once, even while the workers still check the
// others. Any other scene is built here, after that check has ended.
bool ContentLoader::StageScene(int buildIndex, StagedObjects& out, std::string& error) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = "no scene " + std::to_string(buildIndex) + " in the build";
        return false;
    }
    if (buildIndex == m_keptScene) {
        // The kept objects can be given out once; asking for the same scene again builds it anew.
        m_keptScene = -1;
        for (auto& o : m_kept) out.push_back(std::move(o));
        m_kept.clear();
        return true;
    }
    // Beside play, any other scene waits for the check of the whole build, so a run never plays on
    // into bad content.
    std::vector<ContentError> unused;
    // The errors also stay in m_checkErrors, so dropping this copy does not hide them from a later
    // FinishCheck.
    FinishCheck(unused);
    if (m_checkFailed) {
        error = "the build's content check failed";
        return false;
    }
    ContentError e;
    if (StageBuildScene(buildIndex, out, e)) return true;
    error = e.Format();
    return false;
}

// An asset is read once per path and shared as const by all that refer to it. It enters the cache
// after its fields were read without error, so a failed one is read again on the next request.
std::shared_ptr<const Asset> ContentLoader::LoadAsset(const std::string& path, LoadContext& ctx) {
    if (auto it = m_assets.find(path); it != m_assets.end()) return it->second;
    for (const auto& p : m_assetStack)
        if (p == path) {
            ctx.Error("the asset \"" + path + "\" refers to itself");
            return nullptr;
        }
    nlohmann::json doc;
    ContentError e;
    if (!ReadJson(path, doc, e)) {
        ctx.Error("asset \"" + path + "\": " + e.reason);
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        ctx.Error("asset \"" + path + "\": an asset file is an object with \"type\" and its fields");
        return nullptr;
    }
    const auto* type = m_registries.assets.Find(doc["type"].get<std::string>());
    if (!type) {
        ctx.Error("asset \"" + path + "\": unknown asset type \"" + doc["type"].get<std::string>() + "\"");
        return nullptr;
    }
    LoadContext actx(*this, path);
    std::unique_ptr<Asset> asset = type->create();
    asset->assetPath = path;
    // Reading the fields may lead to further assets. The path stays on the stack meanwhile, so a
    // loop back to this asset is reported above instead of recursing without end.
    m_assetStack.push_back(path);
    ReadFields(*type, *asset, doc, actx, {"type"});
    actx.RunDeferred();
    m_assetStack.pop_back();
    if (actx.failed()) {
        ctx.Error("asset \"" + path + "\": " + actx.errors().front().Format());
        return nullptr;
    }
    std::shared_ptr<const Asset> shared(std::move(asset));
    m_assets[path] = shared;
    return shared;
}

// Checks the template by building it once, then returns a prefab made from the loader and the
// path; the objects built for the trial are dropped on return.
std::shared_ptr<const Prefab> ContentLoader::LoadPrefab(const std::string& path, LoadContext& ctx) {
    if (auto it = m_prefabs.find(path); it != m_prefabs.end()) return it->second;
    // Build it once now so a bad template is reported where it is named; a template that names
    // itself (directly or not) is checked by the outer build already.
    bool loading = false;
    for (const auto& p : m_prefabStack) loading = loading || p == path;
    StagedObjects probe;
    ContentError e;
    m_prefabStack.push_back(path);
    // A path already on the stack is being built further out, and building it again here would
    // never end. It gets its prefab straight away, and errors in the template surface in that
    // outer build.
    const bool ok = loading || StageTemplate(path, probe, e, 1);
    m_prefabStack.pop_back();
    if (!ok) {
        ctx.Error("template \"" + path + "\": " + e.Format());
        return nullptr;
    }
    auto p = std::make_shared<TemplatePrefab>(*this, path);
    m_prefabs[path] = p;
    return p;
}

// With besidePlay false, BeginCheck has already finished the check and added its errors. The
// second call then finds nothing pending and confirms the result without adding an error twice.
bool ContentLoader::ValidateAll(std::vector<ContentError>& errors, int keepScene) {
    return BeginCheck(errors, keepScene, false) && FinishCheck(errors);
}

void ContentLoader::CheckOthers(PendingCheck& check) const {
    {
        // A loader for this thread alone, since the caches and stacks have no lock. The inner
        // block ends its life before the shared documents are cleared; its own cache would
        // otherwise keep them in memory.
        ContentLoader checker(m_root, m_registries);
        checker.m_scenes = m_scenes;
        checker.m_shared = &check.shared;
        // Each pass claims the next index, so fast threads take more scenes and none is done
        // twice. The kept scene is passed over because BeginCheck builds it and fills its slot.
        for (std::size_t i; (i = check.next.fetch_add(1)) < m_scenes.size();) {
            if (static_cast<int>(i) == check.keepScene) continue;
            StagedObjects staged;
            ContentError error;
            if (!checker.StageBuildScene(static_cast<int>(i), staged, error)) check.found[i] = error;
        }
    }
    // The last worker done frees the documents, off the thread that plays; a scene's own load
    // reads its file again.
    if (std::this_thread::get_id() != check.caller && --check.workersLeft == 0) {
        // The calling thread may still be building the kept scene and looking up documents here,
        // hence the lock. Those it already uses live on through its own shared pointers.
        const std::lock_guard lock(check.shared.guard);
        check.shared.documents.clear();
    }
}

// Returns false when errors are already known. True from a check beside play means no more than
// "nothing wrong so far"; the final answer comes from FinishCheck.
bool ContentLoader::BeginCheck(std::vector<ContentError>& errors, int keepScene, bool besidePlay) {
    std::vector<ContentError> earlier;
    FinishCheck(earlier);  // a check still running reads the build this one reads again
    m_checkErrors.clear();
    m_checkFailed = false;
    ContentError e;
    m_keptScene = -1;
    m_kept.clear();
    if (!LoadBuild(e)) {
        errors.push_back(e);
        return false;
    }
    m_check = std::make_unique<PendingCheck>();
    PendingCheck& check = *m_check;
    check.besidePlay = besidePlay;
    check.found.resize(m_scenes.size());
    const bool keeps = keepScene >= 0 && keepScene < SceneCount();
    check.keepScene = keeps ? keepScene : -1;
    // When the content counts as checked before, no scene is left for the workers and just the
    // kept one is built. The flag serves this one call and is reset below.
    const std::size_t others = m_checkedBefore ? 0 : m_scenes.size() - (keeps ? 1 : 0);
    if (m_checkedBefore) check.next = m_scenes.size();  // nothing left for CheckOthers
    m_checkedBefore = false;
    // Beside play the workers do it all; before it this thread helps once its own scene is built.
    const std::size_t workers = std::min(CheckWorkers() + (besidePlay ? 1 : 0), others);
    check.caller = std::this_thread::get_id();
    // Set to the full number before the first worker starts. Counted up one by one, it could reach
    // 0 while others were still to come, and the documents would be freed too early.
    check.workersLeft = CheckThreadsAvailable() ? workers : 0;
    for (std::size_t n = check.workersLeft; n > 0; --n)
        check.workers.emplace_back([this, &check] { CheckOthers(check); });
    if (keeps) {
        // Lets this thread's build and the workers use each other's parsed files. It is taken back
        // below because the documents go away with the check.
        m_shared = &check.shared;
        StagedObjects staged;
        if (!StageBuildScene(keepScene, staged, e))
            check.found[static_cast<std::size_t>(keepScene)] = e;
        else {
            m_kept = std::move(staged);
            m_keptScene = keepScene;
        }
        m_shared = nullptr;
    }
    // Returns early only beside play, with workers running and the kept scene good or none asked
    // for. Without threads the scenes are checked here and now, and a bad kept scene needs its
    // error at once.
    if (!besidePlay || check.workers.empty() || (keeps && check.found[static_cast<std::size_t>(keepScene)]))
        return FinishCheck(errors);
    return true;
}

// Ends a running check, if there is one, and adds its errors to `errors`. It may be called again:
// until the next BeginCheck clears them, the same errors and the same answer are given.
bool ContentLoader::FinishCheck(std::vector<ContentError>& errors) {
    if (m_check) {
        PendingCheck& check = *m_check;
        CheckOthers(check);  // the rest, on this thread too
        // Having no scene left to claim does not mean the workers are done with theirs. The slots
        // are complete, and the check may be freed, only after the joins.
        for (auto& w : check.workers) w.join();
        // Collected by build index, so the order of the errors does not depend on which thread was
        // faster.
        for (auto& f : check.found)
            if (f) m_checkErrors.push_back(*f);
        const bool besidePlay = check.besidePlay;
        m_check.reset();
        if (!m_checkErrors.empty()) {
            m_checkFailed = besidePlay;  // a caller that waited for the check was told already
            // One bad scene fails the whole build, so a kept scene that has not been handed out
            // yet is dropped too.
            m_keptScene = -1;
            m_kept.clear();
        }
    }
    errors.insert(errors.end(), m_checkErrors.begin(), m_checkErrors.end());
    return m_checkErrors.empty();
}

}  // namespace rb
