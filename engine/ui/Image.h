// A coloured rectangle (or disc), optionally filled only to a fraction from one side: the
// progress bar's fill. The fraction is kept within 0..1.
#pragma once

#include <array>

#include "engine/content/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace rb {

enum class ImageFill { None, Horizontal, Vertical };
enum class ImageShape { Rectangle, Disc };

template <>
struct EnumNames<ImageFill> {
    static constexpr std::array names{"None", "Horizontal", "Vertical"};
};
template <>
struct EnumNames<ImageShape> {
    static constexpr std::array names{"Rectangle", "Disc"};
};

class Image : public Graphic {
  public:
    ImageFill fillMethod = ImageFill::None;
    ImageShape shape = ImageShape::Rectangle;
    bool fillFromEnd = false;  // fill from the right (or top) instead of the left (or bottom)

    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; a value that is not a number empties the image.
    void SetFillAmount(float amount);

    const char* TypeName() const override { return "Image"; }

  protected:
    void OnPopulateMesh(VertexList& vh) override;

  private:
    friend struct ImageFields;
    float m_fillAmount = 1.0f;
};

}  // namespace rb
