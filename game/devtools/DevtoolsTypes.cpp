/*
 * Ties the names that content uses to the members of the developer tools' components. Each
 * Register call names a component, then chains its fields and, for the debug overlay, the
 * operations its buttons run. A member left out of a chain, such as the label's cached text, is
 * not declared here.
 */
#include "game/devtools/DevtoolsTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/devtools/DebugOverlayToggle.h"
#include "game/devtools/MovementSettingsLabel.h"
#include "game/devtools/Wex_DebugManager.h"
#include "game/devtools/Wex_DebugManagerExtension.h"
#include "game/devtools/test.h"
#include "game/movement/MovementSettingsModule.h"
#include "game/movement/PlayerSwerveMovement.h"

namespace game {

void RegisterDevtoolsTypes(rb::Registries& registries) {
    rb::ComponentRegistry& r = registries.components;
    r.Register<Wex_DebugManager>("Wex_DebugManager")
        .Field("SceneNum", &Wex_DebugManager::SceneNum)
        .Field("FPS", &Wex_DebugManager::FPS)
        .Field("KeepboxIndex", &Wex_DebugManager::KeepboxIndex)
        .Operation("ReloadScene", &Wex_DebugManager::ReloadScene)
        .Operation("nextScene", &Wex_DebugManager::nextScene)
        .Operation("previousScene", &Wex_DebugManager::previousScene);
    // Tune looks psm up when it is absent and overwrites the two speeds with each number it
    // parses, so the two input fields are the values that content has to supply.
    r.Register<Wex_DebugManagerExtension>("Wex_DebugManagerExtension")
        .Field("psm", &Wex_DebugManagerExtension::psm)
        .Field("sidewaysSpeed", &Wex_DebugManagerExtension::sidewaysSpeed)
        .Field("smoothSpeed", &Wex_DebugManagerExtension::smoothSpeed)
        .Field("IfSideWaysSpeed", &Wex_DebugManagerExtension::IfSideWaysSpeed)
        .Field("IfSmoothSpeed", &Wex_DebugManagerExtension::IfSmoothSpeed);
    // CurrentPos and BendAmount are recomputed in every Update, so values authored for them last
    // only until the first one; TargetGroundPos and BendMultiplier are the real inputs.
    r.Register<test>("test")
        .Field("TargetGroundPos", &test::TargetGroundPos)
        .Field("CurrentPos", &test::CurrentPos)
        .Field("BendAmount", &test::BendAmount)
        .Field("BendMultiplier", &test::BendMultiplier);
    r.Register<DebugOverlayToggle>("DebugOverlayToggle").Field("panel", &DebugOverlayToggle::panel);
    r.Register<MovementSettingsLabel>("MovementSettingsLabel")
        .Field("settings", &MovementSettingsLabel::settings);
}

}  // namespace game
