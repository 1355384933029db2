/*
 * Compares the modification times of the content's JSON files twice a second from inside the
 * frame, and on a change or F5 tries the active scene in a fresh loader. Only when that trial
 * succeeds does the fresh loader replace the session's own and the scene load again. A failure at
 * any step ends in ShowError, with the old loader and the running level left as they were.
 */
#include "app/HotReload.h"

#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace app {
namespace fs = std::filesystem;

namespace {

constexpr double kScanEvery = 0.5;  // real seconds between looks at the files

// The loader's one-line message broken into lines that fit the screen (the label does not wrap).
std::string Wrap(const std::string& message, std::size_t width = 44) {
    std::string out;
    std::size_t column = 0;
    for (char c : message) {
        if (c == '\n') column = 0;
        // Breaks at the first space or slash once 44 characters are on the line, so a long word
        // runs over rather than being split. The space is replaced by the break; the slash stays
        // at the line's end, to keep paths readable.
        if (column >= width && (c == ' ' || c == '/')) {
            out += c == ' ' ? "\n" : "/\n";
            column = 0;
            continue;
        }
        out += c;
        ++column;
    }
    return out;
}

}  // namespace

HotReload::HotReload(std::unique_ptr<rb::ContentLoader>& content, const rb::Registries& registries)
    : m_content(content), m_registries(registries) {
    // The baseline: without it the first look would take every file for changed and reload at
    // once.
    m_stamps = Scan();
}

std::map<std::string, fs::file_time_type> HotReload::Scan() const {
    std::map<std::string, fs::file_time_type> stamps;
    // Error codes keep a file that vanishes during the walk from throwing into the frame. A folder
    // that cannot be opened gives an empty map.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(m_content->contentDir(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Keyed by path, so an added, removed or renamed file changes the map as an edit does.
        stamps[it->path().string()] = it->last_write_time(ec);
    }
    return stamps;
}

void HotReload::Render(rb::World& world) {
    bool reload = world.input().GetKeyDown(rb::Key::F5);
    const double now = world.time().unscaledTime();
    if (now >= m_nextScan) {
        m_nextScan = now + kScanEvery;
        auto stamps = Scan();
        if (stamps != m_stamps) {
            // Stored before the reload is tried, so a bad file is reported once and not again at
            // each look until something changes.
            m_stamps = std::move(stamps);
            reload = true;
        }
    }
    if (reload) Reload(world);
}

bool HotReload::Reload(rb::World& world) {
    const int scene = world.activeSceneIndex();
    auto fresh = std::make_unique<rb::ContentLoader>(m_content->contentDir(), m_registries);
    rb::ContentError error;
    if (!fresh->LoadBuild(error)) {
        ShowError(world, error.Format());
        return false;
    }
    // The fresh build list may be shorter than the one the running scene came from.
    if (scene < 0 || scene >= fresh->SceneCount()) {
        ShowError(world, "build.json no longer has scene " + std::to_string(scene));
        return false;
    }
    // Staged whole and dropped: a bad file is found before the level that plays is touched.
    rb::StagedObjects trial;
    if (!fresh->StageSceneFile(fresh->scenes()[static_cast<std::size_t>(scene)].file, trial, error)) {
        ShowError(world, error.Format());
        return false;
    }
    trial.clear();
    // This destroys the old loader, which the world still uses as its scene source, so the new
    // pointer must be set right after it and before LoadScene.
    m_content = std::move(fresh);
    world.SetSceneSource(m_content.get());
    m_error.clear();
    if (m_noticeRoot) m_noticeRoot->SetActive(false);
    world.Log("hot reload: scene " + std::to_string(scene) + " loaded again from " +
              m_content->scenes()[static_cast<std::size_t>(scene)].file);
    world.LoadScene(scene);
    return true;
}

void HotReload::ShowError(rb::World& world, const std::string& message) {
    m_error = message;
    world.Log("hot reload refused: " + message);
    // Built at the first error and kept: later errors only change the text.
    if (!m_notice || !m_noticeRoot) {
        rb::GameObject* root = world.CreateObject("ContentErrorNotice");
        world.DontDestroyOnLoad(root);
        m_noticeRoot = root;
        auto* canvas = root->AddComponent<rb::Canvas>();
        canvas->sortingOrder = 1000;  // over every screen of the game
        rb::GameObject* label = world.CreateObject("Message", &root->transform());
        auto* rect = label->AddComponent<rb::RectLayout>();
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {-20, 300};
        rect->anchoredPosition = {0, -10};
        auto* text = label->AddComponent<rb::Text>();
        text->fontSize = 20;
        text->alignment = rb::TextAlignment::UpperLeft;
        text->richText = false;
        text->color = {1.0f, 0.25f, 0.2f, 1};
        m_notice = text;
    }
    // A good reload hides the notice, so it must be shown again here.
    m_noticeRoot->SetActive(true);
    m_notice->SetText("Content error, level not reloaded:\n" + Wrap(message));
}

}  // namespace app
