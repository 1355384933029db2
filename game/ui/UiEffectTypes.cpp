/*
 * Tells the content loader which mesh effects it can build by name and which of their members
 * content may set. The function only fills the registry it is handed, and it has to run before
 * content naming these types is loaded, because an unknown type is refused.
 */
#include "game/ui/UiEffectTypes.h"

#include "game/ui/SetDirty.h"
#include "game/ui/UICornersGradient.h"
#include "game/ui/UIGradient.h"
#include "game/ui/UITextCornersGradient.h"
#include "game/ui/UITextGradient.h"

namespace game {

void RegisterUiEffectTypes(rb::Registries& r) {
    auto& c = r.components;
    // The strings are the keys content files use, so changing one breaks the content that names
    // it, while a member can be renamed freely. Registering the same name again would replace this
    // declaration, fields included.
    c.Register<UIGradient>("UIGradient")
        .Field("m_color1", &UIGradient::m_color1)
        .Field("m_color2", &UIGradient::m_color2)
        .Field("m_angle", &UIGradient::m_angle)
        .Field("m_ignoreRatio", &UIGradient::m_ignoreRatio);
    c.Register<UICornersGradient>("UICornersGradient")
        .Field("m_topLeftColor", &UICornersGradient::m_topLeftColor)
        .Field("m_topRightColor", &UICornersGradient::m_topRightColor)
        .Field("m_bottomRightColor", &UICornersGradient::m_bottomRightColor)
        .Field("m_bottomLeftColor", &UICornersGradient::m_bottomLeftColor);
    c.Register<UITextGradient>("UITextGradient")
        .Field("m_color1", &UITextGradient::m_color1)
        .Field("m_color2", &UITextGradient::m_color2)
        .Field("m_angle", &UITextGradient::m_angle);
    c.Register<UITextCornersGradient>("UITextCornersGradient")
        .Field("m_topLeftColor", &UITextCornersGradient::m_topLeftColor)
        .Field("m_topRightColor", &UITextCornersGradient::m_topRightColor)
        .Field("m_bottomRightColor", &UITextCornersGradient::m_bottomRightColor)
        .Field("m_bottomLeftColor", &UITextCornersGradient::m_bottomLeftColor);
    c.Register<SetDirty>("SetDirty").Field("m_graphic", &SetDirty::m_graphic);
}

}  // namespace game
