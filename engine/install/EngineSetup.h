// The one place that wires the engine's modules together: every engine type declared to the
// content registries, and the simulation systems installed on a world before its first frame.
// It sits above the modules it wires, so none of them needs to know another's types.
#pragma once

namespace rb {

class World;
struct Registries;

// Physics (with PhysicsSettings), motion, sensors, presentation, tweens, feedback and effects.
void RegisterEngineTypes(Registries& registries);

// Physics, tweens and the object pool, in that order (the frame walks systems in the order they
// were added). Installed up front, so no system joins while the frame walks them; the
// presentation is installed after these with InstallPresentation.
void InstallEngineSystems(World& world);

}  // namespace rb
