// A call bound in content (button clicks, feedback-list calls, sensor events).
#pragma once

#include <functional>
#include <string>

#include "engine/content/FieldCodec.h"

namespace rb {

// A call bound in content: a target component, one of its declared operations and its arguments.
// Authored as {"target": "Canvas/Menu", "component": "UIManager", "operation": "StartGame", "args": []}.
class Binding {
  public:
    bool IsSet() const { return static_cast<bool>(m_call); }
    // Calls the operation if its target still lives and is active; false otherwise.
    bool Invoke() const;
    const std::string& description() const { return m_description; }

    Ref<Component> target;
    std::function<void(Component&)> m_call;
    std::string m_description;
};

template <>
struct FieldCodec<Binding> {
    static constexpr const char* name = "a binding {target, component, operation, args}";
    static void Read(const nlohmann::json& j, Binding& out, LoadContext& ctx);
};

}  // namespace rb
