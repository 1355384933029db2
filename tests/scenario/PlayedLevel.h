// A shipped (or test-made) level played in-process with app::LevelRun, with what the ball's tests
// read from it: the ball, its body, where the level ends and how fast the ball is driven there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/LevelRun.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/ball/BasketBallBrain.h"
#include "game/flow/LevelManager.h"
#include "game/movement/PlayerMovementController.h"

namespace playtest {

namespace fs = std::filesystem;

inline fs::path ContentDir() {
    return fs::path(REBOUND_SOURCE_DIR) / "content";
}

// The content, checked once: every run stages its scenes from the same checked files.
struct Content : app::LevelContent {
    explicit Content(const fs::path& dir = ContentDir()) : LevelContent(dir.string()) {
        EXPECT_TRUE(ok()) << error();
    }
};

class PlayRun : public app::LevelRun {
  public:
    PlayRun(Content& content, int scene, std::uint64_t seed = 1, rb::PresentationOptions po = {})
        : LevelRun(content, {.scene = scene, .seed = seed, .presentation = po}) {
        EXPECT_TRUE(ok()) << error();
    }

    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(LevelRun::Script(text, error)) << error;
    }
    void Autoplay() { Play(app::Player::BuiltIn); }
    bool EndScreenShown() const { return FirstEndScreen().has_value(); }

    game::BasketBallBrain* Brain() const { return world().FindObjectOfType<game::BasketBallBrain>(); }
    rb::Rigidbody* Body() const {
        game::BasketBallBrain* b = Brain();
        return b ? b->GetComponentInChildren<rb::Rigidbody>() : nullptr;
    }
    rb::Vector3 BallPosition() const {
        rb::Rigidbody* b = Body();
        return b ? b->transform().position() : rb::Vector3{};
    }
    // Where the level ends (its end marker) and how fast the ball is driven there.
    float EndZ() const {
        game::LevelManager* lm = world().FindObjectOfType<game::LevelManager>();
        return lm && lm->EndPos ? lm->EndPos->transform().position().z : 0.0f;
    }
    float NormalSpeed() const {
        game::BasketBallBrain* b = Brain();
        return b && b->pmc ? b->pmc->n_Speed : 0.0f;
    }
};

}  // namespace playtest
