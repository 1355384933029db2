/*
 * Holds the typed text as the one true copy and pushes it into the label. Both SetText and
 * TypeText filter each byte through Accepts, refresh the labels and then tell the listeners, but
 * only if the text really changed. Typing needs focus; setting the text does not.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace rb {

void InputField::Awake() {
    Refresh();
}

void InputField::SetText(std::string t) {
    const std::string before = std::move(m_text);
    // Accepts judges each character against the text built so far, so it must start empty:
    // "1-2.5.0" in a decimal field becomes "12.50".
    m_text.clear();
    for (char c : t)
        if (Accepts(c)) m_text.push_back(c);
    Refresh();
    NotifyChanged(before);
}

void InputField::NotifyChanged(const std::string& before) {
    if (m_text == before) return;
    for (std::size_t i = 0; i < m_changed.size(); ++i) m_changed[i]();  // a listener may add one
}

bool InputField::Accepts(char c) const {
    // The limit counts bytes, and zero or less means no limit.
    if (characterLimit > 0 && static_cast<int>(m_text.size()) >= characterLimit) return false;
    if (static_cast<unsigned char>(c) < 32) return false;
    switch (contentType) {
        case InputContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && m_text.empty());
        case InputContentType::DecimalNumber:
            if (c >= '0' && c <= '9') return true;
            if (c == '-') return m_text.empty();
            if (c == '.') return m_text.find('.') == std::string::npos;
            return false;
        case InputContentType::Standard:
            break;
    }
    return true;
}

void InputField::ActivateInputField() {
    m_focused = true;
    m_blink = 0;
    Refresh();
}

void InputField::DeactivateInputField() {
    // Ensures that onEndEdit runs once per focus. The flag is cleared before the call, so a nested
    // call from the binding returns here.
    if (!m_focused) return;
    m_focused = false;
    Refresh();
    if (onEndEdit.IsSet()) onEndEdit.Invoke();
}

void InputField::TypeText(std::string_view typed) {
    if (!m_focused) return;
    const std::string before = m_text;
    for (char c : typed) {
        if (c == '\b') {
            // Remove one whole UTF-8 character.
            while (!m_text.empty() && (static_cast<unsigned char>(m_text.back()) & 0xC0) == 0x80)
                m_text.pop_back();
            if (!m_text.empty()) m_text.pop_back();
        } else if (c == '\n' || c == '\r') {
            // Change listeners hear of the text before onEndEdit runs; whatever follows the line
            // break in the input is dropped.
            NotifyChanged(before);
            DeactivateInputField();
            return;
        } else if (Accepts(c)) {
            m_text.push_back(c);
        }
    }
    m_blink = 0;
    Refresh();
    NotifyChanged(before);
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->SetText(m_text);
    // The placeholder shows only while the field is both empty and unfocused.
    if (Text* p = placeholder.Get()) p->SetEnabled(m_text.empty() && !m_focused);
}

void InputField::Update() {
    // Unscaled time keeps the caret blinking when game time is slowed or stopped.
    if (m_focused) m_blink += world().time().unscaledDeltaTime();
    // Text written into the label by someone else is not the field's: the field's text wins.
    if (Text* t = textComponent.Get(); t && t->text() != m_text) t->SetText(m_text);
}

bool InputField::caretVisible() const {
    // On for the first half of each second: 1.3 is visible, 1.7 is not. Typing resets the count,
    // so the caret shows at once.
    return m_focused && std::fmod(m_blink, 1.0f) < 0.5f;
}

}  // namespace rb
