#include "game/chasers/AIChaser_Animation.h"

#include <algorithm>

namespace game {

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
