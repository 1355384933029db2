// A level as seen from above: the boxes its meshes fill, the track among them, and its elements
// by kind. `rebound map` draws it as a picture and the crowd report as a plot.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace rb {
class World;
}

namespace app {

struct Footprint {
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, top = -1e9f;
    void Add(rb::Vector3 p) {
        x0 = p.x < x0 ? p.x : x0, x1 = p.x > x1 ? p.x : x1;
        z0 = p.z < z0 ? p.z : z0, z1 = p.z > z1 ? p.z : z1;
        top = p.y > top ? p.y : top;
    }
    void Add(const Footprint& f) {
        if (f.empty()) return;
        Add(rb::Vector3{f.x0, f.top, f.z0});
        Add(rb::Vector3{f.x1, f.top, f.z1});
    }
    bool empty() const { return x0 > x1; }
};

struct MapKind {
    const char* type;
    const char* label;
    rb::Color32 colour;
};

// The element kinds a level maker looks for, by their component type.
const std::vector<MapKind>& MapKinds();

struct LevelGeometry {
    struct Piece {
        Footprint at;
        rb::Color32 colour;
    };
    struct Mark {
        Footprint at;
        const MapKind* kind;
    };
    std::vector<Piece> pieces;  // lowest first
    std::vector<Mark> marks;
    Footprint track;  // the solid pieces the ball can stand on, not the water or far scenery
};

// Reads the live scene of `world` (call it once the level is loaded).
LevelGeometry ReadGeometry(const rb::World& world);

}  // namespace app
