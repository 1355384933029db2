#include "game/movement/BouncingBall.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshStretch.h"

namespace game {

void BouncingBall::FixedUpdate() {
    t = world().time().fixedDeltaTime() * timescale;
    const rb::PhysicsWorld* physics = world().GetSystem<rb::PhysicsWorld>();
    const float gravityY = physics ? physics->gravity().y : -9.81f;
    // Gravity enters the velocity as g·t² a step, the spring as force / mass · t; no damping.
    fy = gravityY * t;
    if (const rb::GameObject* platform = GroundPlatform.Get()) ground = platform->transform().position().y;
    if (py < ground) fy += (ground - py) * spring / mass;
    vel += fy * t;
    py += t * vel;
}

void BouncingBall::Update() {
    if (!m_stretch) m_stretch = GetComponent<rb::MeshStretch>();
    rb::MeshStretch* stretch = m_stretch.Get();
    if (!stretch) return;
    amt = std::min(py - ground, 0.0f);
    // No deformation work while the ball is clear of the platform two frames running.
    stretch->SetEnabled(!(stretch->amount == 0 && amt == 0));
    modValue = amt / radius;
    stretch->SetAmount(modValue);
    const rb::Vector3 local = transform().localPosition();
    transform().SetLocalPosition({local.x, std::max(py, ground), local.z});
}

}  // namespace game
