// A button: pressed and released over its graphic (or tapped by name in an input script) it calls
// its bound operation once, then its listeners. Each click is traced as `button` {name}.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace rb {

class Graphic;

class Button : public Component {
  public:
    Binding onClick;
    bool interactable = true;
    float pressedScale = 0.94f;  // the button's object shrinks a little while it is held
    std::string clickSound;      // a named sound played on each click (none when empty)

    void AddListener(std::function<void()> fn) { m_listeners.push_back(std::move(fn)); }
    // Calls the binding and the listeners (when interactable and live).
    void Click();
    int clickCount() const { return m_clicks; }
    bool isPressed() const { return m_pressed; }

    const char* TypeName() const override { return "Button"; }

  private:
    friend class UiSystem;
    std::vector<std::function<void()>> m_listeners;
    int m_clicks = 0;
    bool m_pressed = false;
};

}  // namespace rb
