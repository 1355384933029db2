/*
 * Holds, plays and loads ordered lists of feedbacks. Reading a list builds its items, hands them
 * over through ReplaceItems and then binds the list to its component with SetOwner, which also
 * registers it as a pool part. Each item points back to its list, and this link is how it finds
 * its owner and world, so every path that puts items into a list must set it. PlayAt walks the
 * active items and runs each one at once or through a delayed routine on the owner. References to
 * single items are resolved by object path, field name and optional index.
 */
#include "engine/feedback/FeedbackList.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"

namespace rb {
namespace {

// Accepts decimal digits only, so signs and spaces are refused. The limit of nine digits caps the
// value at 999999999, which std::stoul can always hold.
bool ToIndex(const std::string& s, std::size_t& out) {
    if (s.empty() || s.size() > 9 ||
        !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    out = static_cast<std::size_t>(std::stoul(s));
    return true;
}

// The list held in field `field` of the first component of `o` that has one.
FeedbackList* FindList(LoadContext& ctx, GameObject& o, const std::string& field) {
    // The search goes through registered types and fields, so a list in a field that its component
    // type does not register cannot be referenced.
    const auto& registry = ctx.loader().registries().components;
    for (const auto& c : o.components()) {
        const auto* type = registry.TypeOf(*c);
        const auto* info = type ? type->FindField(field) : nullptr;
        if (FeedbackList* list = info ? info->Get<FeedbackList>(*c) : nullptr) return list;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the list

FeedbackList::~FeedbackList() {
    // SetOwner gave the owner a reference to this list, which has to be withdrawn before the list
    // dies. If the owner went first, the Ref yields null and nothing is left to do.
    if (Component* owner = m_owner.Get()) owner->RemovePoolPart(*this);
}

FeedbackList::FeedbackList(FeedbackList&& other) noexcept {
    *this = std::move(other);
}

FeedbackList& FeedbackList::operator=(FeedbackList&& other) noexcept {
    if (this == &other) return *this;
    m_items = std::move(other.m_items);
    // The items still point at the list they came from. Without this step they would look for
    // their owner through the other list, which may be about to be destroyed.
    for (auto& f : m_items) f->m_list = this;
    m_plays = other.m_plays;
    // Ownership is a matter of where the list lives: the moved-to list keeps its own owner.
    return *this;
}

void FeedbackList::SetOwner(Component& owner, std::string field, std::string ownerType) {
    // A list is a pool part of one owner at a time, so a change of owner first withdraws it from
    // the old one.
    if (Component* old = m_owner.Get(); old && old != &owner) old->RemovePoolPart(*this);
    m_owner = &owner;
    owner.AddPoolPart(*this);
    m_ownerType = ownerType.empty() ? std::string(owner.TypeName()) : std::move(ownerType);
    m_field = std::move(field);
}

void FeedbackList::PoolNeeds(std::vector<Need>& out) const {
    // Only items that are also PoolUsers have needs to report; the rest are passed over.
    for (const auto& f : m_items)
        if (const auto* user = dynamic_cast<const PoolUser*>(f.get())) user->PoolNeeds(out);
}

std::string FeedbackList::label() const {
    // The names are stored as strings, so the label still works in messages after the owner has
    // gone.
    if (m_ownerType.empty()) return m_field.empty() ? std::string("(unbound feedback list)") : m_field;
    return m_ownerType + "." + m_field;
}

void FeedbackList::Adopt(std::unique_ptr<Feedback> feedback) {
    if (!feedback) return;
    feedback->m_list = this;
    m_items.push_back(std::move(feedback));
}

void FeedbackList::ReplaceItems(std::vector<std::unique_ptr<Feedback>> items) {
    // The previous items are destroyed here, and the new ones are then linked to this list.
    m_items = std::move(items);
    for (auto& f : m_items) f->m_list = this;
}

namespace {
// The parameters are taken by value because the coroutine outlives the call that starts it. The
// Ref lets it notice on waking that the item was destroyed during the wait.
Routine PlayAfter(Ref<Feedback> feedback, double delay, Vector3 position, float intensity) {
    co_await WaitSeconds{delay};
    if (Feedback* f = feedback.Get()) f->PlayFeedback(position, intensity);
}
}  // namespace

void FeedbackList::PlayItem(Feedback& f, Vector3 position, float intensity) {
    Component* o = owner();
    // Each delay counts from the start of the play and does not hold up later items. With delays
    // of 0.5, 0 and 1, the second item plays immediately, the first after 0.5 seconds and the
    // third after 1.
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
    // Counted before the checks below, so playCount() includes plays that stopped for lack of an
    // owner or world.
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
    // The count is fixed before the first item runs, so items added during this play wait for the
    // next one.
    const std::size_t n = m_items.size();
    // Items are walked by index: a feedback may add to or clear its own list.
    for (std::size_t k = 0; k < n && k < m_items.size(); ++k) {
        // With three items, a forward play visits 0, 1, 2 and a reversed one 2, 1, 0.
        Feedback& f = *m_items[forceReverse ? n - 1 - k : k];
        if (!f.active) continue;
        // Set before the item runs so that its PlayFeedback can read reversed().
        f.m_reversed = forceReverse;
        PlayItem(f, position, intensity);
    }
}

// ---------------------------------------------------------------- content

void FieldCodec<FeedbackList>::Read(const nlohmann::json& j, FeedbackList& out, LoadContext& ctx) {
    if (!j.is_array() && !j.is_null())
        return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    // The loader says whose field this is; a list anywhere else has no owner to play in.
    Component* owner = ctx.fieldOwner();
    if (!owner) return ctx.Error("a feedback list must be a field of a component");
    const auto& registry = ctx.loader().registries().feedbacks;
    std::vector<std::unique_ptr<Feedback>> items;
    // Comparing against this count later makes only errors raised by this list reject it, not
    // those of fields read earlier.
    const std::size_t before = ctx.errors().size();
    if (j.is_array()) {
        // A bad item does not end the loop, so one load reports the problems of all items. Every
        // Push has its Pop, which keeps the error path right for the next item.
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
                // Each item has its own heap allocation, so field addresses captured by deferred
                // readers stay valid while the vector grows and is moved into the list.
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
    // One faulty item rejects the whole list: out keeps its former items and owner.
    if (ctx.errors().size() != before) return;
    out.ReplaceItems(std::move(items));
    out.SetOwner(*owner, ctx.fieldName(), ctx.fieldOwnerType());
}

namespace detail {

Feedback* ResolveFeedbackReference(LoadContext& ctx, const std::string& reference,
                                   bool (*isWanted)(const Feedback&), std::string& error) {
    // For "A/B#F/2" the path is "A/B", the field "F" and the index 2. The slash is looked for only
    // after the '#', so slashes in the object path do no harm.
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
    FeedbackList* list = FindList(ctx, *o, field);
    if (!list) {
        error = "the object at \"" + objectPath + "\" has no feedback list \"" + field + "\"";
        return nullptr;
    }
    if (indexed) {
        // at() gives null past the end, so an index out of range and an item of the wrong type end
        // in the same error.
        Feedback* f = list->at(index);
        if (f && isWanted(*f)) return f;
        error = "item " + std::to_string(index) + " of \"" + field + "\" at \"" + objectPath +
                "\" is not a feedback of the field's type";
        return nullptr;
    }
    // Without an index the first matching item in list order wins, whether or not it is active.
    for (const auto& f : list->feedbacks())
        if (isWanted(*f)) return f.get();
    error = "the list \"" + field + "\" at \"" + objectPath + "\" holds no feedback of the field's type";
    return nullptr;
}

}  // namespace detail
}  // namespace rb
