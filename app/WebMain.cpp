// The `rebound` program in the browser. The page mounts the browser's storage at /data and
// packs the content at /content before this runs; options come from the page's address
// (`?autoplay`, `scene=N`, `seed=N`, `trace`, `msaa=N`, `scale=N`). The frame loop runs on the browser's
// animation frame. After a frame that wrote the settings or the analytics file, the storage is
// synced so progress survives a reload.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/ball/BasketBallBrain.h"

// clang-format off
EM_JS(char*, rb_web_query, (), {
    return allocateUTF8(window.location.search.substring(1));
});
EM_JS(void, rb_web_sync_storage, (), {
    if (Module.reboundSyncing) { Module.reboundSyncAgain = true; return; }
    Module.reboundSyncing = true;
    const done = (err) => {
        Module.reboundSyncing = false;
        if (err) console.error("rebound: cannot save to the browser's storage: " + err);
        if (Module.reboundSyncAgain) { Module.reboundSyncAgain = false; _rb_web_sync_again(); }
    };
    FS.syncfs(false, done);
});
EM_JS(void, rb_web_fail, (const char* message), {
    const text = UTF8ToString(message);
    console.error("rebound: " + text);
    if (Module.showError) Module.showError(text);
});
EM_JS(void, rb_web_ready, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

namespace {

struct WebGame {
    app::Session session;
    double last = 0;
    long long frames = 0;
    // Size and modification time of the files that must reach the browser's storage.
    long long stamp = 0;
    std::string query;
};

WebGame* g_game = nullptr;

long long StorageStamp() {
    long long s = 0;
    for (const char* f : {"/data/settings.json", "/data/analytics.jsonl", "/data/content-check"}) {
        struct stat st {};
        if (::stat(f, &st) == 0) s += static_cast<long long>(st.st_mtime) * 1000003 + st.st_size;
    }
    return s;
}

bool Has(const std::string& query, const std::string& key, std::string* value = nullptr) {
    std::size_t at = 0;
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string part = query.substr(at, end - at);
        const std::size_t eq = part.find('=');
        if (part.substr(0, eq) == key) {
            if (value) *value = eq == std::string::npos ? "" : part.substr(eq + 1);
            return true;
        }
        at = end + 1;
    }
    return false;
}

void Frame(void*) {
    WebGame& g = *g_game;
    rb::World& w = *g.session.world;
    const double now = emscripten_get_now() / 1000.0;
    rb::Window* window = g.session.presentation.window;
    // Time away (a hidden page, a lost context) is not played: the frame back is a short one.
    const bool away = window && window->ConsumeWasAway();
    const double dt = g.last > 0 && !away ? now - g.last : 1.0 / 60.0;
    g.last = now;
    if (window) {
        // Nothing moves while the context is gone; the game pauses when it is back.
        if (window->contextLost()) return;
        w.input().SetScreenSize(window->drawableSize());
    }
    w.Frame(dt);
    if (++g.frames == 1) rb_web_ready();
    const long long stamp = StorageStamp();
    if (stamp != g.stamp) {
        g.stamp = stamp;
        rb_web_sync_storage();
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rb_web_sync_again() {
    rb_web_sync_storage();
}

// For the page's tests: the scene, the ball and where a named control is on screen (device
// pixels from the top-left, as the page's touch events take them), as JSON.
EMSCRIPTEN_KEEPALIVE const char* rb_web_state(const char* control) {
    static std::string out;
    if (!g_game) return "{}";
    rb::World& w = *g_game->session.world;
    out =
        "{\"scene\":" + std::to_string(w.activeSceneIndex()) + ",\"time\":" + std::to_string(w.time().time());
    if (rb::Renderer* renderer = g_game->session.presentation.renderer)
        out += ",\"scale\":" + std::to_string(renderer->backend().renderScale());
    out += ",\"memory\":" + std::to_string(__builtin_wasm_memory_size(0) * 65536);
    if (auto* ball = w.FindObjectOfType<game::BasketBallBrain>()) {
        const rb::Vector3 p = ball->transform().position();
        out +=
            ",\"ball\":[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
    }
    rb::UiSystem* ui = g_game->session.presentation.ui;
    rb::Window* window = g_game->session.presentation.window;
    if (ui && window && control && *control) {
        // The control's extent, found by hit-testing the screen on a coarse grid.
        const rb::Vector2 size = window->drawableSize();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float y = 2; y < size.y; y += 6)
            for (float x = 2; x < size.x; x += 6) {
                rb::Component* hit = ui->HitTest({x, y});
                if (!hit || hit->gameObject().name != control) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x0 <= x1)
            out += ",\"control\":[" + std::to_string((x0 + x1) / 2) + "," +
                   std::to_string(size.y - (y0 + y1) / 2) + "]";
    }
    out += "}";
    return out.c_str();
}
}

int main() {
    auto* game = new WebGame;  // lives as long as the page
    char* query = rb_web_query();
    game->query = query ? query : "";
    std::free(query);
    app::Options o;
    o.dataDir = "/data";
    o.contentDir = "/content";
    o.autoplay = Has(game->query, "autoplay");
    std::string v;
    if (Has(game->query, "scene", &v)) o.scene = std::atoi(v.c_str());
    if (Has(game->query, "seed", &v)) o.seed = std::strtoull(v.c_str(), nullptr, 10);
    if (Has(game->query, "msaa", &v)) {
        const int samples = std::atoi(v.c_str());
        if (samples == 0 || samples == 1 || samples == 2 || samples == 4 || samples == 8) o.msaa = samples;
    }
    std::string error;
    if (const int code = app::OpenSession(o, game->session, error); code != 0) {
        rb_web_fail(error.c_str());
        return code;
    }
    rb::World& w = *game->session.world;
    // Phones differ a hundredfold in what they can draw: the world's share of the screen's pixels
    // follows the frame times, unless the address fixes it (`scale=50` to `scale=100`, percent).
    if (rb::Renderer* renderer = game->session.presentation.renderer) {
        if (Has(game->query, "scale", &v))
            renderer->SetScaleMode(rb::Renderer::ScaleMode::Fixed, std::atoi(v.c_str()));
        else
            renderer->SetScaleMode(rb::Renderer::ScaleMode::Adapt);
    }
    const bool trace = Has(game->query, "trace");
    // Analytics always reach the console; with `trace`, every event does.
    w.trace().SetListener([trace](const nlohmann::json& e) {
        if (trace || e.value("event", "") == "analytics") std::printf("rebound-trace %s\n", e.dump().c_str());
    });
    game->stamp = StorageStamp();
    g_game = game;
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
    return 0;
}
