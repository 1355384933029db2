// Tween, feedback-list and pool costs in the steady state of a headless world.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"
#include "engine/feedback/SetActiveFeedback.h"
#include "engine/fx/ObjectPool.h"
#include "engine/tween/TweenSystem.h"

namespace {

struct Holder : rb::Component {
    float value = 0;
    rb::FeedbackList list;
};

// n looping tweens of each kind advanced by one frame's AnimateTweens.
void BM_TweenAdvance(benchmark::State& state) {
    rb::World world;
    rb::TweenSystem& tweens = rb::TweenSystem::Of(world);
    const int n = static_cast<int>(state.range(0));
    std::vector<Holder*> holders;
    for (int i = 0; i < n; ++i) {
        rb::GameObject* o = world.CreateObject("T");
        auto* h = o->AddComponent<Holder>();
        holders.push_back(h);
        switch (i % 4) {
            case 0:
                tweens
                    .To(
                        h, [h] { return h->value; }, [h](float v) { h->value = v; }, 10, 1.0f)
                    .SetLoops(-1, rb::LoopType::Yoyo);
                break;
            case 1:
                tweens.Move(o->transform(), {5, 0, 5}, 1.0f).SetEase(rb::Ease::OutBack).SetLoops(-1);
                break;
            case 2:
                tweens.Jump(o->transform(), {0, 0, 4}, 2, 2, 1.0f).SetLoops(-1);
                break;
            case 3:
                tweens.ShakeScale(o->transform(), 1.0f, {0.2f, 0.2f, 0.2f}).SetLoops(-1);
                break;
        }
    }
    for (auto _ : state) tweens.AnimateTweens(world, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenAdvance)->Arg(100)->Arg(1000)->Arg(10000);

// Creating and finishing short tweens: slots are reused, so this stays allocation-light.
void BM_TweenCreateAndComplete(benchmark::State& state) {
    rb::World world;
    rb::TweenSystem& tweens = rb::TweenSystem::Of(world);
    rb::GameObject* o = world.CreateObject("T");
    for (auto _ : state) {
        rb::Tween t = tweens.LocalMove(o->transform(), {1, 0, 0}, 0.1f);
        t.Complete();
    }
}
BENCHMARK(BM_TweenCreateAndComplete);

// A positioned play of a list of 8 set-active feedbacks (no trace file).
void BM_FeedbackListPlay(benchmark::State& state) {
    rb::World world;
    rb::GameObject* o = world.CreateObject("FX");
    auto* h = o->AddComponent<Holder>();
    h->list.SetOwner(*h, "FB_Bench");
    rb::GameObject* target = world.CreateObject("Target");
    for (int i = 0; i < 8; ++i) h->list.Add<rb::SetActiveFeedback>()->target = target;
    for (auto _ : state) h->list.PlayAt({1, 2, 3}, 1.0f, false);
}
BENCHMARK(BM_FeedbackListPlay);

class EmptyPrefab final : public rb::Prefab {
  public:
    bool Stage(rb::StagedObjects& out, std::string&) const override {
        out.push_back(std::make_unique<rb::GameObject>("Puff"));
        return true;
    }
    const std::string& name() const override { return m_name; }

  private:
    std::string m_name = "puff";
};

// Spawn from the pool and return at once: the reuse path, no instantiation.
void BM_PoolSpawnDespawn(benchmark::State& state) {
    rb::World world;
    rb::ObjectPool& pool = rb::ObjectPool::Of(world);
    auto prefab = std::make_shared<EmptyPrefab>();
    pool.Despawn(pool.Spawn(prefab), 0);
    for (auto _ : state) pool.Despawn(pool.Spawn(prefab, {1, 0, 0}), 0);
}
BENCHMARK(BM_PoolSpawnDespawn);

}  // namespace
