#include "game/chasers/AIChaser_Animation.h"

#include <algorithm>

#include "engine/fx/Animator.h"
#include "engine/fx/Ragdoll.h"
#include "game/ball/BasketBallBrain.h"
#include "game/effects/FXManager.h"
#include "game/effects/InteractivityManager.h"
#include "game/flow/ReferenceManager.h"

namespace game {

void AIChaser_Animation::Trigger(const char* name) {
    if (::rb::Animator* a = anim.Get()) a->SetTrigger(name);
}

void AIChaser_Animation::Anim_Move() {
    Trigger("Move");
}

void AIChaser_Animation::Anim_Dive() {
    Trigger("Dive");
}

void AIChaser_Animation::Anim_Die() {
    if (isDead) return;
    isDead = true;
    Trigger("Die");
    Ragdollify();
}

void AIChaser_Animation::Ragdollify() {
    if (::rb::Ragdoll* r = pm.Get()) r->SwitchToDead();
}

void AIChaser_Animation::EscapedAIDive() {
    if (escaped) return;
    escaped = true;
    RaiseEscape();
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_AIEscape(transform().position());
    InteractivityManager* im = InteractivityManager::im.Get();
    ReferenceManager* refs = ReferenceManager::rm.Get();
    BasketBallBrain* ball = refs ? refs->Player_BasketBallBrain.Get() : nullptr;
    if (im && ball) im->SpawnSmallText("+1", ball->transform().position());
}

std::vector<std::pair<int, AIChaser_Animation::AIEscaped>>& AIChaser_Animation::Listeners() {
    static std::vector<std::pair<int, AIEscaped>> listeners;
    return listeners;
}

int AIChaser_Animation::SubscribeEscape(AIEscaped handler) {
    static int next = 1;
    Listeners().emplace_back(next, std::move(handler));
    return next++;
}

void AIChaser_Animation::UnsubscribeEscape(int token) {
    std::erase_if(Listeners(), [token](const auto& p) { return p.first == token; });
}

void AIChaser_Animation::RaiseEscape() {
    const auto copy = Listeners();  // a handler may unsubscribe
    for (const auto& [token, fn] : copy) fn();
}

}  // namespace game
