// A text input field: tapped, it takes the keyboard; typed characters go to its text (shown by its
// text label, or the placeholder while empty) with a blinking caret; Enter or a tap elsewhere
// ends the entry. A content type limits what may be typed.
#pragma once

#include <array>
#include <string>
#include <string_view>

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

    const char* TypeName() const override { return "InputField"; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    friend struct InputFieldFields;
    bool Accepts(char c) const;
    void Refresh();

    std::string m_text;
    bool m_focused = false;
    float m_blink = 0;
};

}  // namespace rb
