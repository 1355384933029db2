#include "engine/feedback/FeedbackList.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"

namespace rb {
namespace {

// Lists read from content wait here until their file is built and their owner can be found.
struct PendingList {
    FeedbackList* list = nullptr;
    const LoadContext* ctx = nullptr;
    std::vector<std::string> path;  // JSON path segments of the field
};
std::vector<PendingList>& Pending() {
    static std::vector<PendingList> pending;
    return pending;
}
// Every list that has an owner, for references to the feedbacks inside them.
std::vector<FeedbackList*>& Bound() {
    static std::vector<FeedbackList*> bound;
    return bound;
}

std::vector<std::string> SplitPointer(const std::string& p) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < p.size()) {
        if (p[i] != '/') break;
        const std::size_t next = p.find('/', i + 1);
        std::string seg = p.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
        std::string un;
        for (std::size_t k = 0; k < seg.size(); ++k) {
            if (seg[k] == '~' && k + 1 < seg.size()) {
                un += seg[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                un += seg[k];
            }
        }
        out.push_back(std::move(un));
        if (next == std::string::npos) break;
        i = next;
    }
    return out;
}

bool ToIndex(const std::string& s, std::size_t& out) {
    if (s.empty() || s.size() > 9 ||
        !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    out = static_cast<std::size_t>(std::stoul(s));
    return true;
}

// The name a top-level description gives its object.
std::string RootName(LoadContext& ctx, const nlohmann::json& d) {
    if (d.contains("name") && d["name"].is_string()) return d["name"].get<std::string>();
    if (d.contains("template") && d["template"].is_string()) {
        nlohmann::json t;
        ContentError e;
        if (ctx.loader().ReadJson(d["template"].get<std::string>(), t, e) && t.is_object() &&
            t.contains("name") && t["name"].is_string())
            return t["name"].get<std::string>();
    }
    return "GameObject";
}

// Finds the component whose field the list at `path` is, walking the file's description and
// the built objects side by side.
Component* FindOwner(LoadContext& ctx, const nlohmann::json& doc, const std::vector<std::string>& rootNames,
                     const std::vector<std::string>& path, std::string& field, std::string& error) {
    const nlohmann::json* node = &doc;
    GameObject* obj = nullptr;
    std::size_t i = 0;
    std::size_t k = 0;
    if (!path.empty() && path[0] == "objects") {
        if (path.size() < 2 || !ToIndex(path[1], k) || !doc.contains("objects") ||
            k >= doc["objects"].size()) {
            error = "a feedback list must be a field of a component";
            return nullptr;
        }
        node = &doc["objects"][k];
        const std::string& name = rootNames[k];
        const auto same = std::count(rootNames.begin(), rootNames.end(), name);
        if (same != 1) {
            error = "cannot tell which object holds this feedback list: " + std::to_string(same) +
                    " top-level objects are named \"" + name + "\"; give them distinct names";
            return nullptr;
        }
        obj = ctx.ResolveObject(name);
        i = 2;
    } else {
        obj = ctx.ResolveObject(".");
    }
    while (obj && i < path.size()) {
        const std::string& seg = path[i];
        if (seg == "children" && i + 1 < path.size() && ToIndex(path[i + 1], k) &&
            node->contains("children") && k < (*node)["children"].size()) {
            // A placed template's own children come before the placement's.
            const std::size_t offset = obj->transform().childCount() - (*node)["children"].size();
            Transform* child = obj->transform().GetChild(offset + k);
            node = &(*node)["children"][k];
            obj = child ? &child->gameObject() : nullptr;
            i += 2;
        } else if (seg == "components" && i + 3 == path.size() && ToIndex(path[i + 1], k)) {
            field = path[i + 2];
            return k < obj->components().size() ? obj->components()[k].get() : nullptr;
        } else if (seg == "overrides" && i + 4 == path.size()) {
            Transform* t = (path[i + 1] == "." || path[i + 1].empty()) ? &obj->transform()
                                                                       : obj->transform().Find(path[i + 1]);
            const auto* type = ctx.loader().registries().components.Find(path[i + 2]);
            field = path[i + 3];
            Component* found = nullptr;
            if (t && type)
                for (const auto& c : t->gameObject().components())
                    if (type->isInstance(*c)) found = c.get();
            return found;
        } else {
            break;
        }
    }
    error = "a feedback list must be a field of a component";
    return nullptr;
}

void BindPending(LoadContext& ctx) {
    auto& pending = Pending();
    // The file is read back once for all its lists.
    nlohmann::json doc;
    std::vector<std::string> rootNames;
    bool haveDoc = false;
    std::string readError;
    for (std::size_t i = 0; i < pending.size();) {
        if (pending[i].ctx != &ctx) {
            ++i;
            continue;
        }
        PendingList p = pending[i];
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (!haveDoc && readError.empty()) {
            ContentError e;
            if (ctx.loader().ReadJson(ctx.file(), doc, e)) {
                haveDoc = true;
                if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
                    for (const auto& r : doc["objects"]) rootNames.push_back(RootName(ctx, r));
            } else {
                readError = "cannot read back the file to find the feedback list's owner: " + e.reason;
            }
        }
        std::string field, error = readError;
        Component* owner = haveDoc ? FindOwner(ctx, doc, rootNames, p.path, field, error) : nullptr;
        const auto* bytes = reinterpret_cast<const char*>(p.list);
        const auto* base = reinterpret_cast<const char*>(owner);
        if (owner && (bytes < base || bytes - base > (1 << 20))) owner = nullptr;  // not inside it
        if (!owner) {
            ctx.Error(error.empty() ? "cannot find the component that holds this feedback list" : error);
            continue;
        }
        const auto* type = ctx.loader().registries().components.TypeOf(*owner);
        p.list->SetOwner(*owner, field, type ? type->name : std::string());
    }
}

}  // namespace

// ---------------------------------------------------------------- the list

FeedbackList::~FeedbackList() {
    std::erase_if(Pending(), [this](const PendingList& p) { return p.list == this; });
    std::erase(Bound(), this);
}

FeedbackList::FeedbackList(FeedbackList&& other) noexcept {
    *this = std::move(other);
}

FeedbackList& FeedbackList::operator=(FeedbackList&& other) noexcept {
    if (this == &other) return *this;
    m_items = std::move(other.m_items);
    for (auto& f : m_items) f->m_list = this;
    m_plays = other.m_plays;
    // Ownership is a matter of where the list lives: the moved-to list keeps its own owner, and
    // takes over a pending bind of the other.
    for (PendingList& p : Pending())
        if (p.list == &other) p.list = this;
    if (other.m_pendingBind) m_pendingBind = true;
    other.m_pendingBind = false;
    return *this;
}

void FeedbackList::SetOwner(Component& owner, std::string field, std::string ownerType) {
    m_owner = &owner;
    m_pendingBind = false;
    m_ownerType = ownerType.empty() ? std::string(owner.TypeName()) : std::move(ownerType);
    m_field = std::move(field);
    if (std::find(Bound().begin(), Bound().end(), this) == Bound().end()) Bound().push_back(this);
}

std::string FeedbackList::label() const {
    if (m_ownerType.empty()) return m_field.empty() ? std::string("(unbound feedback list)") : m_field;
    return m_ownerType + "." + m_field;
}

void FeedbackList::Adopt(std::unique_ptr<Feedback> feedback) {
    if (!feedback) return;
    feedback->m_list = this;
    m_items.push_back(std::move(feedback));
}

void FeedbackList::ReplaceItems(std::vector<std::unique_ptr<Feedback>> items) {
    m_items = std::move(items);
    for (auto& f : m_items) f->m_list = this;
}

namespace {
Routine PlayAfter(Ref<Feedback> feedback, double delay, Vector3 position, float intensity) {
    co_await WaitSeconds{delay};
    if (Feedback* f = feedback.Get()) f->PlayFeedback(position, intensity);
}
}  // namespace

void FeedbackList::PlayItem(Feedback& f, Vector3 position, float intensity) {
    Component* o = owner();
    if (f.initialDelay > 0 && o) {
        o->StartRoutine(PlayAfter(Ref<Feedback>(&f), f.initialDelay, position, intensity));
        return;
    }
    f.PlayFeedback(position, intensity);
}

void FeedbackList::Play() {
    Component* o = owner();
    PlayAt(o ? o->transform().position() : Vector3{}, 1.0f, false);
}

void FeedbackList::PlayAt(Vector3 position, float intensity, bool forceReverse) {
    ++m_plays;
    Component* o = owner();
    if (!o || !o->hasWorld()) {
        // A programmer's mistake (a list built in code and never given its owner): say it once.
        if (!o && !m_items.empty() && !m_reportedUnbound) {
            m_reportedUnbound = true;
            std::fprintf(stderr,
                         "feedback list '%s' played without an owner: call SetOwner(component, field)\n",
                         label().c_str());
        }
        return;  // no world to play in
    }
    World& w = o->world();
    if (w.trace().enabled())
        w.trace().Event("feedback", {{"list", label()},
                                     {"object", o->gameObject().name},
                                     {"position", {position.x, position.y, position.z}},
                                     {"intensity", intensity}});
    const std::size_t n = m_items.size();
    // Items are walked by index: a feedback may add to or clear its own list.
    for (std::size_t k = 0; k < n && k < m_items.size(); ++k) {
        Feedback& f = *m_items[forceReverse ? n - 1 - k : k];
        if (!f.active) continue;
        f.m_reversed = forceReverse;
        PlayItem(f, position, intensity);
    }
}

// ---------------------------------------------------------------- content

void FieldCodec<FeedbackList>::Read(const nlohmann::json& j, FeedbackList& out, LoadContext& ctx) {
    if (!j.is_array() && !j.is_null())
        return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    const auto& registry = ctx.loader().registries().feedbacks;
    std::vector<std::unique_ptr<Feedback>> items;
    const std::size_t before = ctx.errors().size();
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            const auto& d = j[i];
            if (!d.is_object() || !d.contains("type") || !d["type"].is_string()) {
                ctx.Error("a feedback needs \"type\": the feedback type's name");
            } else if (const auto* type = registry.Find(d["type"].get<std::string>()); !type) {
                std::string known;
                for (const auto* t : registry.all()) known += (known.empty() ? "" : ", ") + t->name;
                ctx.Push("type");
                ctx.Error("unknown feedback type \"" + d["type"].get<std::string>() + "\"" +
                          (known.empty() ? "" : " (types: " + known + ")"));
                ctx.Pop();
            } else {
                std::unique_ptr<Feedback> f = type->create();
                ReadFields(*type, *f, d, ctx, {"type"});
                if (f->initialDelay < 0) {
                    ctx.Push("initialDelay");
                    ctx.Error("a delay cannot be negative");
                    ctx.Pop();
                }
                items.push_back(std::move(f));
            }
            ctx.Pop();
        }
    }
    if (ctx.errors().size() != before) return;
    out.ReplaceItems(std::move(items));
    // The owner is known once the whole file is built.
    std::erase_if(Pending(), [&out](const PendingList& p) { return p.list == &out; });
    Pending().push_back({&out, &ctx, SplitPointer(ctx.path())});
    out.m_pendingBind = true;
    ctx.Defer([](LoadContext& c) { BindPending(c); });
}

namespace detail {

Feedback* ResolveFeedbackReference(LoadContext& ctx, const std::string& reference,
                                   bool (*isWanted)(const Feedback&), std::string& error) {
    BindPending(ctx);
    const std::size_t hash = reference.find('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 >= reference.size()) {
        error = "a feedback reference is \"objectPath#ListField\" or \"objectPath#ListField/index\", got \"" +
                reference + "\"";
        return nullptr;
    }
    const std::string objectPath = reference.substr(0, hash);
    std::string field = reference.substr(hash + 1);
    std::size_t index = 0;
    bool indexed = false;
    if (const std::size_t slash = field.find('/'); slash != std::string::npos) {
        if (!ToIndex(field.substr(slash + 1), index)) {
            error = "the index in \"" + reference + "\" is not a number";
            return nullptr;
        }
        indexed = true;
        field = field.substr(0, slash);
    }
    GameObject* o = ctx.ResolveObject(objectPath);
    if (!o) {
        error = "no object at path \"" + objectPath + "\"";
        return nullptr;
    }
    for (FeedbackList* list : Bound()) {
        Component* owner = list->owner();
        if (!owner || &owner->gameObject() != o || list->field() != field) continue;
        if (indexed) {
            Feedback* f = list->at(index);
            if (f && isWanted(*f)) return f;
            error = "item " + std::to_string(index) + " of \"" + field + "\" at \"" + objectPath +
                    "\" is not a feedback of the field's type";
            return nullptr;
        }
        for (const auto& f : list->feedbacks())
            if (isWanted(*f)) return f.get();
        error = "the list \"" + field + "\" at \"" + objectPath + "\" holds no feedback of the field's type";
        return nullptr;
    }
    error = "the object at \"" + objectPath + "\" has no feedback list \"" + field + "\"";
    return nullptr;
}

}  // namespace detail
}  // namespace rb
