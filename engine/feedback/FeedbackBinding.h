// A call bound in content to an operation of a feedback item (rather than of a component):
// {"item": "Managers/FX#FB_Burst/0", "operation": "SetColor", "args": ["red"]}.
#pragma once

#include <functional>
#include <string>

#include "engine/feedback/FeedbackList.h"

namespace rb {

class FeedbackBinding {
  public:
    bool IsSet() const { return static_cast<bool>(call); }
    // Calls the operation if the item still lives; false otherwise.
    bool Invoke() const;

    Ref<Feedback> item;
    std::function<void(Feedback&)> call;
    std::string description;
};

template <>
struct FieldCodec<FeedbackBinding> {
    static constexpr const char* name = "a feedback call {item, operation, args}";
    static void Read(const nlohmann::json& j, FeedbackBinding& out, LoadContext& ctx);
};

}  // namespace rb
