/*
 * Keeps the state of one content file while it is built: a stack of path segments, the errors
 * found so far and the work that waits for all objects to exist. Readers push segments through
 * scopes, and Error stamps each report with the path of that moment. Reference readers queue
 * closures with Defer, and RunDeferred later replays them at their saved paths. SetRoots must come
 * before RunDeferred, because ResolveObject searches only those roots.
 */
#include "engine/content/LoadContext.h"

#include "engine/content/ContentLoader.h"

namespace rb {

std::string LoadContext::path() const {
    std::string p;
    for (const auto& s : m_path) {
        p += '/';
        // JSON pointer escaping, so the path can be followed back into the file.
        for (char c : s) {
            // Each character is escaped once, in a single pass: the key "a/b~c" becomes "a~1b~0c".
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

LoadContext::OwnerScope::OwnerScope(LoadContext& ctx, Component* component, const std::string& typeName)
    : m_ctx(ctx) {
    // With a null component m_set stays false, so the destructor leaves the outer owner alone.
    if (!component) return;
    m_set = true;
    m_previous = ctx.m_owner;
    m_previousType = ctx.m_ownerType;
    m_previousDepth = ctx.m_ownerDepth;
    ctx.m_owner = component;
    // Only the address is kept, so the string must outlive the scope.
    ctx.m_ownerType = &typeName;
    ctx.m_ownerDepth = ctx.m_path.size();
}

LoadContext::OwnerScope::~OwnerScope() {
    if (!m_set) return;
    m_ctx.m_owner = m_previous;
    m_ctx.m_ownerType = m_previousType;
    m_ctx.m_ownerDepth = m_previousDepth;
}

Component* LoadContext::fieldOwner() const {
    // True only one segment below the component. With the component at /objects/2/components/0 the
    // depth is 4: its field speed has 5 segments and gets the owner, while an element inside a
    // list field has 6 and gets nullptr.
    return m_owner && m_path.size() == m_ownerDepth + 1 ? m_owner : nullptr;
}

const std::string& LoadContext::fieldOwnerType() const {
    static const std::string none;
    return fieldOwner() ? *m_ownerType : none;
}

const std::string& LoadContext::fieldName() const {
    static const std::string none;
    return fieldOwner() ? m_path.back() : none;
}

void LoadContext::Error(std::string reason) {
    m_errors.push_back({m_file, path(), std::move(reason)});
}

void LoadContext::Defer(std::function<void(LoadContext&)> fn) {
    // The path is copied because the scopes that built it will have closed by the time the work
    // runs.
    m_deferred.push_back({m_path, std::move(fn)});
}

void LoadContext::RunDeferred() {
    // Taken out of the member first, so a closure that calls Defer cannot disturb this loop; what
    // it adds stays queued for another call.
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
        // A template path starts below its single root and leaves out the root's name: "./Body"
        // and "Body" find the same child.
        if (rest.substr(0, 2) == "./") rest.remove_prefix(2);
        Transform* t = m_roots.front()->transform().Find(rest);
        return t ? &t->gameObject() : nullptr;
    }
    const std::size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    for (GameObject* r : m_roots) {
        if (r->name != first) continue;
        // Must precede the search below: npos + 1 wraps to 0, which would look for the root's own
        // name among its descendants.
        if (slash == std::string_view::npos) return r;
        // If this root has no such child, the loop goes on to later roots of the same name.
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

}  // namespace rb
