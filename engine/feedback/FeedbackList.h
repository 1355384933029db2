// An ordered list of feedbacks, held as a field of a component (its owner) and authored as an
// array of feedback items. Played plainly (at the owner's position) or at a world position with
// an intensity and a force-reverse flag (which plays the items in reverse order). Each play is
// traced as a `feedback` event naming the owner type and field ("FXManager.FB_BallLanded").
//
// A list read from content is told its owner by the loader, which knows whose field it reads; a
// list built in code is given one with SetOwner.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/PoolUser.h"
#include "engine/feedback/Feedback.h"

namespace rb {

class FeedbackList final : public PoolUser {
  public:
    FeedbackList() = default;
    ~FeedbackList();
    FeedbackList(FeedbackList&& other) noexcept;
    FeedbackList& operator=(FeedbackList&& other) noexcept;
    FeedbackList(const FeedbackList&) = delete;
    FeedbackList& operator=(const FeedbackList&) = delete;

    void Play();
    void PlayAt(Vector3 position, float intensity = 1.0f, bool forceReverse = false);

    // For lists built in code (and the loader): the owner and the field name used in the trace;
    // the owner's type name defaults to its TypeName().
    void SetOwner(Component& owner, std::string field, std::string ownerType = {});
    Component* owner() const { return m_owner.Get(); }
    const std::string& field() const { return m_field; }
    std::string label() const;  // "OwnerType.field"

    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Feedback, T>);
        auto f = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = f.get();
        Adopt(std::move(f));
        return raw;
    }
    void Adopt(std::unique_ptr<Feedback> feedback);
    const std::vector<std::unique_ptr<Feedback>>& feedbacks() const { return m_items; }
    std::size_t size() const { return m_items.size(); }
    Feedback* at(std::size_t i) const { return i < m_items.size() ? m_items[i].get() : nullptr; }
    int playCount() const { return m_plays; }
    // What the items that spawn from the pool need; the list is a pool part of its owner.
    void PoolNeeds(std::vector<Need>& out) const override;

    // Used by the content codec.
    void ReplaceItems(std::vector<std::unique_ptr<Feedback>> items);

  private:
    friend struct FieldCodec<FeedbackList>;
    void PlayItem(Feedback& f, Vector3 position, float intensity);

    std::vector<std::unique_ptr<Feedback>> m_items;
    Ref<Component> m_owner;
    std::string m_ownerType;
    std::string m_field;
    int m_plays = 0;
    bool m_reportedUnbound = false;
};

template <>
struct FieldCodec<FeedbackList> {
    static constexpr const char* name = "a feedback list (an array of {\"type\": ..., fields})";
    static void Read(const nlohmann::json& j, FeedbackList& out, LoadContext& ctx);
};

// Registers a feedback type with the base's authored fields (active, initialDelay, label).
template <class T>
TypeBuilder<T, Feedback> RegisterFeedback(Registries& registries, std::string name) {
    TypeBuilder<T, Feedback> b = registries.feedbacks.Register<T>(std::move(name));
    b.Field("active", &Feedback::active)
        .Field("initialDelay", &Feedback::initialDelay)
        .Field("label", &Feedback::label);
    return b;
}

namespace detail {
// Finds the feedback that a reference names: "objectPath#Field" (the first item of the wanted
// type in the list held in that field of the object's first component that has it) or
// "objectPath#Field/2".
Feedback* ResolveFeedbackReference(LoadContext& ctx, const std::string& reference,
                                   bool (*isWanted)(const Feedback&), std::string& error);
}  // namespace detail

// A reference to one feedback inside a list of some component: "Managers/Texts#FB_SmallTextSpawn".
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Feedback, T>>> {
    static constexpr const char* name =
        "a feedback reference \"objectPath#ListField\" or \"objectPath#ListField/index\"";
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string())
            return ctx.Error(std::string("expected ") + name + " or null, got " + DescribeJson(j));
        ctx.Defer([&out, r = j.get<std::string>()](LoadContext& c) {
            std::string error;
            Feedback* f = detail::ResolveFeedbackReference(
                c, r,
                [](const Feedback& fb) {
                    if constexpr (std::is_same_v<T, Feedback>)
                        return true;
                    else
                        return dynamic_cast<const T*>(&fb) != nullptr;
                },
                error);
            if (!f) return c.Error(error);
            out = static_cast<T*>(f);
        });
    }
};

}  // namespace rb
