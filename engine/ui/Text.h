// A text label: one quad a character laid out in its rectangle, with the size tag.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace rb {

class Text : public Graphic {
  public:
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    float lineSpacing = 1.0f;

    const std::string& text() const { return m_text; }
    void SetText(const std::string& t);  // copied into the kept storage
    // Room for a text of that many characters, so that a label written in play allocates nothing.
    void Reserve(std::size_t characters) {
        m_text.reserve(characters);
        ReserveQuads(characters);
    }
    void SetFontSize(float s);

    // Where the next character would go, in the label's own space (for the input field's caret).
    Vector2 caretPosition() const { return m_caret; }
    float caretHeight() const { return m_caretHeight; }
    int quadCount() const { return m_quads; }

    const char* TypeName() const override { return "Text"; }

  protected:
    void OnPopulateMesh(VertexList& vh) override;
    bool ContentChanged() const override;

  private:
    friend struct TextFields;
    std::string m_text;
    Vector2 m_caret;
    float m_caretHeight = 0;
    int m_quads = 0;
    TextLayoutSettings m_built;
};

}  // namespace rb
