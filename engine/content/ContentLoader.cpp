#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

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
}  // namespace

// ---------------------------------------------------------------- LoadContext

std::string LoadContext::path() const {
    std::string p;
    for (const auto& s : m_path) {
        p += '/';
        // JSON pointer escaping, so the path can be followed back into the file.
        for (char c : s) {
            if (c == '~')
                p += "~0";
            else if (c == '/')
                p += "~1";
            else
                p += c;
        }
    }
    return p;
}

void LoadContext::Error(std::string reason) {
    m_errors.push_back({m_file, path(), std::move(reason)});
}

void LoadContext::Defer(std::function<void(LoadContext&)> fn) {
    m_deferred.push_back({m_path, std::move(fn)});
}

void LoadContext::RunDeferred() {
    auto work = std::move(m_deferred);
    m_deferred.clear();
    const auto saved = m_path;
    for (auto& d : work) {
        m_path = d.path;
        d.fn(*this);
    }
    m_path = saved;
}

GameObject* LoadContext::ResolveObject(const std::string& p) const {
    std::string_view rest = p;
    if (m_isTemplate) {
        if (m_roots.empty()) return nullptr;
        if (rest == "." || rest.empty()) return m_roots.front();
        if (rest.substr(0, 2) == "./") rest.remove_prefix(2);
        Transform* t = m_roots.front()->transform().Find(rest);
        return t ? &t->gameObject() : nullptr;
    }
    const std::size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    for (GameObject* r : m_roots) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(rest.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::shared_ptr<const Asset> LoadContext::LoadAsset(const std::string& p, const std::string&) {
    return m_loader.LoadAsset(p, *this);
}
std::shared_ptr<const Prefab> LoadContext::LoadPrefab(const std::string& p) {
    return m_loader.LoadPrefab(p, *this);
}

std::string DescribeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return std::string("the boolean ") + (j.get<bool>() ? "true" : "false");
        case nlohmann::json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) {
                std::size_t cut = 40;  // not inside a multi-byte character
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                s = s.substr(0, cut) + "...";
            }
            return "the string \"" + s + "\"";
        }
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "the number " + j.dump();
        default:
            return "an unsupported value";
    }
}

// ---------------------------------------------------------------- codecs that need the loader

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
            if (ok) c[i] = static_cast<float>(j[i].get<double>());
        }
        if (ok) {
            out = {c[0], c[1], c[2], c[3]};
            return;
        }
    }
    ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
}

bool Binding::Invoke() const {
    Component* c = target.Get();
    if (!c || !m_call || !c->gameObject().activeInHierarchy()) return false;
    m_call(*c);
    return true;
}

void FieldCodec<Binding>::Read(const nlohmann::json& j, Binding& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "args")
            return ctx.Error("unknown key \"" + it.key() +
                             "\" in a binding (keys: target, component, operation, args)");
    if (!j.contains("target") || !j["target"].is_string())
        return ctx.Error("a binding needs \"target\": an object path");
    if (!j.contains("component") || !j["component"].is_string())
        return ctx.Error("a binding needs \"component\": a component type");
    if (!j.contains("operation") || !j["operation"].is_string())
        return ctx.Error("a binding needs \"operation\": an operation name");
    const std::string typeName = j["component"].get<std::string>();
    const std::string opName = j["operation"].get<std::string>();
    const auto* type = ctx.loader().registries().components.Find(typeName);
    if (!type) return ctx.Error("unknown component type \"" + typeName + "\" in a binding");
    const auto* op = type->FindOperation(opName);
    if (!op) {
        std::string known;
        for (const auto& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
        return ctx.Error("\"" + typeName + "\" has no operation \"" + opName + "\"" +
                         (known.empty() ? "" : " (operations: " + known + ")"));
    }
    const nlohmann::json args = j.contains("args") ? j["args"] : nlohmann::json::array();
    auto call = op->bind(args, ctx);
    if (!call) return;
    out.m_call = std::move(call);
    out.m_description = j["target"].get<std::string>() + "." + typeName + "." + opName;
    ctx.Defer([&out, type, p = j["target"].get<std::string>()](LoadContext& c) {
        GameObject* o = c.ResolveObject(p);
        if (!o) return c.Error("no object at path \"" + p + "\"");
        for (const auto& comp : o->components())
            if (type->isInstance(*comp)) {
                out.target = comp.get();
                return;
            }
        c.Error("the object at \"" + p + "\" has no " + type->name + " component");
    });
}

// ---------------------------------------------------------------- templates

class TemplatePrefab final : public Prefab {
  public:
    TemplatePrefab(ContentLoader& loader, std::string path) : m_loader(loader), m_path(std::move(path)) {}
    bool Stage(StagedObjects& out, std::string& error) const override {
        ContentError e;
        if (m_loader.StageTemplate(m_path, out, e, 0)) return true;
        error = e.Format();
        return false;
    }
    const std::string& name() const override { return m_path; }

  private:
    ContentLoader& m_loader;
    std::string m_path;
};

// ---------------------------------------------------------------- the loader

ContentLoader::ContentLoader(std::string contentDir, const Registries& registries)
    : m_registries(registries) {
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(fs::absolute(contentDir), ec);
    m_root = ec ? contentDir : canon.string();
}

ContentLoader::~ContentLoader() = default;

bool ContentLoader::ReadJson(const std::string& relPath, nlohmann::json& out, ContentError& error) const {
    error = {relPath, "", ""};
    const fs::path rel(relPath);
    if (relPath.empty() || rel.is_absolute()) {
        error.reason = "the path must be relative to the content folder";
        return false;
    }
    if (relPath.find('\0') != std::string::npos) {
        // The system would stop reading the name at the NUL and open another file than the one named.
        error.reason = "the path contains a NUL character";
        return false;
    }
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::path(m_root) / rel, ec);
    const std::string fullStr = full.string();
    if (ec || fullStr.compare(0, m_root.size(), m_root) != 0 ||
        (fullStr.size() > m_root.size() && fullStr[m_root.size()] != '/')) {
        error.reason = "the path leads outside the content folder";
        return false;
    }
    if (!fs::is_regular_file(full, ec)) {
        error.reason = "no such file in the content folder";
        return false;
    }
    if (fs::file_size(full, ec) > kMaxFileBytes) {
        error.reason = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();

    // The parser and everything after it recurse; refuse absurd nesting before parsing.
    int depth = 0, line = 1;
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
bool IsOneOf(const std::string& k, std::initializer_list<const char*> keys) {
    for (const char* s : keys)
        if (k == s) return true;
    return false;
}

// Reads the object keys that a plain object and a template placement share.
void ReadObjectHeader(const nlohmann::json& d, GameObject& o, LoadContext& ctx) {
    auto field = [&](const char* key, auto& target) {
        if (!d.contains(key)) return;
        ctx.Push(key);
        FieldCodec<std::decay_t<decltype(target)>>::Read(d[key], target, ctx);
        ctx.Pop();
    };
    std::string name = o.name;
    field("name", name);
    if (name.empty() || name.find('/') != std::string::npos) {
        ctx.Push("name");
        ctx.Error("an object name must be non-empty and contain no '/'");
        ctx.Pop();
    } else {
        o.name = name;
    }
    field("tag", o.tag);
    int layer = o.layer;
    field("layer", layer);
    if (layer < 0 || layer > 31) {
        ctx.Push("layer");
        ctx.Error("a layer is a number from 0 to 31, got " + std::to_string(layer));
        ctx.Pop();
    } else {
        o.layer = layer;
    }
    bool active = o.activeSelf();
    field("active", active);
    o.SetActive(active);
    Vector3 p = o.transform().localPosition(), s = o.transform().localScale();
    Quaternion r = o.transform().localRotation();
    field("position", p);
    field("rotation", r);
    field("scale", s);
    o.transform().SetLocalPosition(p);
    o.transform().SetLocalRotation(r);
    o.transform().SetLocalScale(s);
}
}  // namespace

GameObject* ContentLoader::BuildObject(const nlohmann::json& d, Transform* parent, StagedObjects& out,
                                       LoadContext& ctx, int templateDepth) {
    if (!d.is_object()) {
        ctx.Error("expected an object description, got " + DescribeJson(d));
        return nullptr;
    }
    GameObject* obj = nullptr;
    if (d.contains("template")) {
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!IsOneOf(it.key(), {"template", "name", "tag", "layer", "active", "position", "rotation",
                                    "scale", "overrides", "children"})) {
                ctx.Push(it.key());
                ctx.Error("unknown key \"" + it.key() +
                          "\" in a template placement (keys: template, name, tag, layer, active, position, "
                          "rotation, "
                          "scale, overrides, children)");
                ctx.Pop();
            }
        ctx.Push("template");
        if (!d["template"].is_string()) {
            ctx.Error("expected a template path, got " + DescribeJson(d["template"]));
            ctx.Pop();
            return nullptr;
        }
        const std::string path = d["template"].get<std::string>();
        if (templateDepth >= kMaxTemplateDepth) {
            ctx.Error("templates nest more than " + std::to_string(kMaxTemplateDepth) +
                      " deep (a template placing itself?)");
            ctx.Pop();
            return nullptr;
        }
        // A template that places itself (directly or through others) would never end.
        const std::string key = fs::path(path).lexically_normal().string();
        if (std::find(m_placingStack.begin(), m_placingStack.end(), key) != m_placingStack.end()) {
            std::string chain;
            for (const auto& p : m_placingStack) chain += p + " -> ";
            ctx.Error("the template \"" + path + "\" places itself (" + chain + key + ")");
            ctx.Pop();
            return nullptr;
        }
        StagedObjects placed;
        ContentError e;
        m_placingStack.push_back(key);
        const bool staged = StageTemplate(path, placed, e, templateDepth + 1);
        m_placingStack.pop_back();
        if (!staged) {
            ctx.Error("template \"" + path + "\": " + e.Format());
            ctx.Pop();
            return nullptr;
        }
        ctx.Pop();
        obj = placed.front().get();
        if (parent) obj->transform().SetParent(parent, false);
        ReadObjectHeader(d, *obj, ctx);
        for (auto& p : placed) out.push_back(std::move(p));
        // Overrides: {"child/path" or ".": {"ComponentType": {fields}}}, read in the placing file.
        if (d.contains("overrides")) {
            ctx.Push("overrides");
            const auto& ov = d["overrides"];
            if (!ov.is_object())
                ctx.Error("expected an object of overrides, got " + DescribeJson(ov));
            else {
                std::vector<const Transform*> done;
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    ctx.Push(it.key());
                    Transform* t = (it.key() == "." || it.key().empty()) ? &obj->transform()
                                                                         : obj->transform().Find(it.key());
                    // Two spellings of one path ("Child", "./Child") would read the same fields twice, and
                    // the first read's pending references would then point into replaced storage.
                    const bool twice = t && std::find(done.begin(), done.end(), t) != done.end();
                    if (t) done.push_back(t);
                    if (!t) {
                        ctx.Error("the template has no object at \"" + it.key() + "\"");
                    } else if (twice) {
                        ctx.Error("the object at \"" + it.key() +
                                  "\" is overridden twice (under two spellings of its path)");
                    } else if (!it.value().is_object()) {
                        ctx.Error("expected an object of component types, got " + DescribeJson(it.value()));
                    } else {
                        for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
                            ctx.Push(ct.key());
                            const auto* type = m_registries.components.Find(ct.key());
                            Component* target = nullptr;
                            if (type)
                                for (const auto& c : t->gameObject().components())
                                    if (!target && type->isInstance(*c))
                                        target = c.get();  // the first, as references and bindings take
                            if (!type)
                                ctx.Error("unknown component type \"" + ct.key() + "\"");
                            else if (!target)
                                ctx.Error("the object has no " + ct.key() + " component to override");
                            else
                                ReadFields(*type, *target, ct.value(), ctx, {"enabled"});
                            if (target && ct.value().is_object() && ct.value().contains("enabled")) {
                                bool en = target->enabled();
                                ctx.Push("enabled");
                                FieldCodec<bool>::Read(ct.value()["enabled"], en, ctx);
                                ctx.Pop();
                                target->SetEnabled(en);
                            }
                            ctx.Pop();
                        }
                    }
                    ctx.Pop();
                }
            }
            ctx.Pop();
        }
    } else {
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!IsOneOf(it.key(), {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                    "components", "children"})) {
                ctx.Push(it.key());
                ctx.Error(
                    "unknown key \"" + it.key() +
                    "\" in an object (keys: name, tag, layer, active, position, rotation, scale, components, "
                    "children; or template to place one)");
                ctx.Pop();
            }
        out.push_back(std::make_unique<GameObject>("GameObject"));
        obj = out.back().get();
        if (parent) obj->transform().SetParent(parent, false);
        ReadObjectHeader(d, *obj, ctx);
        if (d.contains("components")) {
            ctx.Push("components");
            const auto& list = d["components"];
            if (!list.is_array())
                ctx.Error("expected an array of components, got " + DescribeJson(list));
            else
                for (std::size_t i = 0; i < list.size(); ++i) {
                    ctx.Push(i);
                    const auto& cd = list[i];
                    if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                        ctx.Error("a component needs \"type\": the component type's name");
                    } else if (const auto* type = m_registries.components.Find(cd["type"].get<std::string>());
                               !type) {
                        ctx.Push("type");
                        ctx.Error("unknown component type \"" + cd["type"].get<std::string>() + "\"");
                        ctx.Pop();
                    } else {
                        std::unique_ptr<Component> c = type->create();
                        ReadFields(*type, *c, cd, ctx, {"type", "enabled"});
                        if (cd.contains("enabled")) {
                            bool en = true;
                            ctx.Push("enabled");
                            FieldCodec<bool>::Read(cd["enabled"], en, ctx);
                            ctx.Pop();
                            c->SetEnabled(en);
                        }
                        obj->AttachComponent(std::move(c));
                    }
                    ctx.Pop();
                }
            ctx.Pop();
        }
    }
    if (d.contains("children")) {
        ctx.Push("children");
        const auto& kids = d["children"];
        if (!kids.is_array())
            ctx.Error("expected an array of objects, got " + DescribeJson(kids));
        else
            for (std::size_t i = 0; i < kids.size(); ++i) {
                ctx.Push(i);
                BuildObject(kids[i], &obj->transform(), out, ctx, templateDepth);
                ctx.Pop();
            }
        ctx.Pop();
    }
    return obj;
}

bool ContentLoader::StageTemplate(const std::string& path, StagedObjects& out, ContentError& error,
                                  int templateDepth) {
    std::shared_ptr<const nlohmann::json> doc;
    if (const auto cached = m_templateCache.find(path); cached != m_templateCache.end()) {
        doc = cached->second;
    } else {
        nlohmann::json read;
        if (!ReadJson(path, read, error)) return false;
        doc = std::make_shared<const nlohmann::json>(std::move(read));
        m_templateCache.emplace(path, doc);
    }
    LoadContext ctx(*this, path);
    StagedObjects built;
    BuildObject(*doc, nullptr, built, ctx, templateDepth);
    if (!ctx.failed() && !built.empty()) {
        ctx.SetRoots({built.front().get()}, true);
        ctx.RunDeferred();
    }
    if (ctx.failed() || built.empty()) {
        error = ctx.failed() ? ctx.errors().front() : ContentError{path, "", "the template holds no object"};
        m_templateCache.erase(path);  // a fixed file is read again next time
        return false;
    }
    for (auto& b : built) out.push_back(std::move(b));
    return true;
}

bool ContentLoader::StageSceneFile(const std::string& file, StagedObjects& out, ContentError& error) {
    nlohmann::json doc;
    if (!ReadJson(file, doc, error)) return false;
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
    StagedObjects built;
    std::vector<GameObject*> roots;
    ctx.Push("objects");
    for (std::size_t i = 0; i < doc["objects"].size(); ++i) {
        ctx.Push(i);
        if (GameObject* r = BuildObject(doc["objects"][i], nullptr, built, ctx, 0)) roots.push_back(r);
        ctx.Pop();
    }
    ctx.Pop();
    ctx.SetRoots(roots, false);
    if (!ctx.failed()) ctx.RunDeferred();
    if (ctx.failed()) {
        error = ctx.errors().front();
        return false;  // `built` goes here, never seen by a world
    }
    for (auto& b : built) out.push_back(std::move(b));
    return true;
}

bool ContentLoader::StageScene(int buildIndex, StagedObjects& out, std::string& error) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = "no scene " + std::to_string(buildIndex) + " in the build";
        return false;
    }
    ContentError e;
    if (StageSceneFile(m_scenes[static_cast<std::size_t>(buildIndex)].file, out, e)) return true;
    error = e.Format();
    return false;
}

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

std::shared_ptr<const Prefab> ContentLoader::LoadPrefab(const std::string& path, LoadContext& ctx) {
    if (auto it = m_prefabs.find(path); it != m_prefabs.end()) return it->second;
    // Build it once now so a bad template is reported where it is named; a template that names
    // itself (directly or not) is checked by the outer build already.
    bool loading = false;
    for (const auto& p : m_prefabStack) loading = loading || p == path;
    StagedObjects probe;
    ContentError e;
    m_prefabStack.push_back(path);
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

bool ContentLoader::ValidateAll(std::vector<ContentError>& errors) {
    ContentError e;
    if (!LoadBuild(e)) {
        errors.push_back(e);
        return false;
    }
    for (const auto& s : m_scenes) {
        StagedObjects staged;
        if (!StageSceneFile(s.file, staged, e)) errors.push_back(e);
    }
    return errors.empty();
}

}  // namespace rb
