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
    if (FXManager* fx = FXManager::fx.Get()) fx->FX_AIDive(transform().position());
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

namespace {
// The tokens of one raise, kept with room for every listener.
std::vector<int>& RaiseTokens() {
    static std::vector<int> tokens;
    return tokens;
}
}  // namespace

int AIChaser_Animation::SubscribeEscape(AIEscaped handler) {
    static int next = 1;
    Listeners().emplace_back(next, std::move(handler));
    RaiseTokens().reserve(Listeners().capacity());
    return next++;
}

void AIChaser_Animation::UnsubscribeEscape(int token) {
    std::erase_if(Listeners(), [token](const auto& p) { return p.first == token; });
}

void AIChaser_Animation::RaiseEscape() {
    // The listeners of the moment, by token: a handler may unsubscribe itself or another one
    // (who is then not called) or subscribe a new one (called from the next raise on).
    static bool raising = false;
    std::vector<int> nested;  // a raise from a handler lists its own
    std::vector<int>& tokens = raising ? nested : RaiseTokens();
    const bool outer = !raising;
    raising = true;
    tokens.clear();
    for (const auto& listener : Listeners()) tokens.push_back(listener.first);
    for (std::size_t i = 0; i < tokens.size(); ++i) {  // by index: a subscribe makes room in it
        const int token = tokens[i];
        auto& all = Listeners();
        const auto it =
            std::find_if(all.begin(), all.end(), [token](const auto& p) { return p.first == token; });
        if (it == all.end()) continue;
        const AIEscaped fn = it->second;  // the list may change under the call
        fn();
    }
    if (outer) raising = false;
}

}  // namespace game
