// A text input field: tapped, it takes the keyboard; typed characters go to its text (shown by its
// text label, or the placeholder while empty) with a blinking caret; Enter or a tap elsewhere
// ends the entry. A content type limits what may be typed.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace rb {

class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber };

template <>
struct EnumNames<InputContentType> {
    static constexpr std::array names{"Standard", "IntegerNumber", "DecimalNumber"};
};

class InputField : public Component {
  public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    Binding onEndEdit;

    const std::string& text() const { return m_text; }
    void SetText(std::string t);
    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typed text: characters are appended, "\b" removes the last one, "\n" ends the entry.
    void TypeText(std::string_view typed);
    bool caretVisible() const;  // blinks twice a second while focused
    // Called after each change of the text, at once (typed text arrives at the render point, so a
    // listener sees it in the frame it was typed, not one frame later).
    void AddValueChangedListener(std::function<void()> fn) { m_changed.push_back(std::move(fn)); }

    const char* TypeName() const override { return "InputField"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    friend struct InputFieldFields;
    bool Accepts(char c) const;
    void Refresh();
    void NotifyChanged(const std::string& before);

    std::string m_text;
    std::vector<std::function<void()>> m_changed;
    bool m_focused = false;
    float m_blink = 0;
};

}  // namespace rb
