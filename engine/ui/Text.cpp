/*
 * Keeps a label's string and builds its mesh through LayoutText, keeping the caret for the input
 * field.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Font.h"

namespace rb {

void Text::SetText(const std::string& t) {
    if (t == m_text) return;
    m_text = t;
    SetVerticesDirty();
}

void Text::SetFontSize(float s) {
    fontSize = s;
    SetVerticesDirty();
}

// The settings are public and can be written without a setter, so they are compared with those
// last built.
bool Text::ContentChanged() const {
    return m_built.fontSize != fontSize || m_built.alignment != alignment || m_built.richText != richText ||
           m_built.lineSpacing != lineSpacing;
}

void Text::OnPopulateMesh(VertexList& vh) {
    m_built = {fontSize, alignment, richText, lineSpacing};
    m_quads =
        LayoutText(Font::Default(), m_text, m_built, rect(), color.ToColor32(), vh, &m_caret, &m_caretHeight);
}

}  // namespace rb
