/*
 * Reads a world into the shapes of a level map. ReadGeometry goes once over the active objects,
 * collecting a coloured footprint per mesh, the extent of the solid track, and a mark for each
 * component whose type is listed in MapKinds.
 */
#include "app/LevelGeometry.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace app {

namespace {

// Takes the mesh as a unit cube about its origin. All eight corners are needed because a rotation
// can make any of them the outermost: a 2 by 4 box turned 45 degrees spans about 4.24.
Footprint MeshFootprint(const rb::Transform& t) {
    Footprint f;
    for (int i = 0; i < 8; ++i)
        f.Add(t.TransformPoint({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f}));
    return f;
}

// Everything drawn below an object, in its own and its children's meshes.
Footprint TreeFootprint(const rb::GameObject& o) {
    Footprint f;
    if (o.GetComponent<rb::MeshRenderer>()) f.Add(MeshFootprint(o.transform()));
    for (const rb::Transform* c : o.transform().children())
        if (c->gameObject().activeSelf()) f.Add(TreeFootprint(c->gameObject()));
    return f;
}

}  // namespace

const std::vector<MapKind>& MapKinds() {
    static const std::vector<MapKind> kinds = {
        {"Pickup_BBHoop", "hoop", {235, 170, 0, 255}},
        {"Pickup_Trampoline", "trampoline", {40, 170, 60, 255}},
        {"Obstacle_Damager", "obstacle", {220, 40, 40, 255}},
        {"Obstacle_Multi", "variant", {200, 60, 160, 255}},
        {"ObstacleExplosion", "breakable", {160, 90, 40, 255}},
        {"PlayerStackBrain", "teammate", {40, 110, 230, 255}},
        {"AIChaser_Brain", "chaser", {120, 40, 200, 255}},
        {"FloorInteraction", "tile", {0, 150, 150, 255}},
        {"WaterDeath", "water", {30, 90, 200, 255}},
        {"LevelEndTrigger", "end", {0, 0, 0, 255}},
        {"AchievementBlock", "score", {250, 120, 0, 255}},
        {"LevelEndWall", "wall", {110, 110, 110, 255}},
    };
    // Marks keep pointers into this table, so it must stay static and unchanged.
    return kinds;
}

LevelGeometry ReadGeometry(const rb::World& w) {
    LevelGeometry g;
    for (const auto& obj : w.objects()) {
        if (!obj->activeInHierarchy()) continue;
        if (const auto* mesh = obj->GetComponent<rb::MeshRenderer>()) {
            const Footprint f = MeshFootprint(obj->transform());
            g.pieces.push_back({f, mesh->color.ToColor32()});
            const auto* solid = obj->GetComponent<rb::Collider>();
            // Larger solids are still drawn but do not stretch the track: a width of exactly 40 is
            // already left out.
            if (solid && !solid->isTrigger && f.x1 - f.x0 < 40 && f.z1 - f.z0 < 400) g.track.Add(f);
        }
        for (const MapKind& k : MapKinds())
            for (const auto& c : obj->components())
                if (std::string(c->TypeName()) == k.type) g.marks.push_back({TreeFootprint(*obj), &k});
    }
    // Lowest top first, so drawing in order puts higher pieces over lower ones; equal tops keep
    // the world's order.
    std::stable_sort(
        g.pieces.begin(), g.pieces.end(),
        [](const LevelGeometry::Piece& a, const LevelGeometry::Piece& b) { return a.at.top < b.at.top; });
    return g;
}

}  // namespace app
