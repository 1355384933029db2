#include "app/Notice.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

struct Look {
    const char* name;
    rb::Color color;
    rb::Color backdrop;  // a panel under the text, so that it reads over any scene
    rb::TextAlignment alignment;
    float fontSize;
    float minHeight;  // the panel's least and most height, in reference pixels
    float height;
    float top;  // from the top of the screen to the panel
    std::size_t wrap;
};

// By kind: Progress, ContentError.
const Look kLooks[] = {
    {.name = "SettingsNotice",
     .color = {0.1f, 0.12f, 0.3f, 1},
     .backdrop = {1, 1, 1, 0.88f},
     .alignment = rb::TextAlignment::MiddleCenter,
     .fontSize = 22,
     .minHeight = 80,
     .height = 80,
     .top = 110,
     .wrap = 46},
    {.name = "ContentErrorNotice",
     .color = {1.0f, 0.42f, 0.36f, 1},
     .backdrop = {0.08f, 0.08f, 0.1f, 0.88f},
     .alignment = rb::TextAlignment::UpperLeft,
     .fontSize = 20,
     .minHeight = 60,
     .height = 400,
     .top = 10,
     .wrap = 42},
};

const Look& LookOf(Notice::Kind kind) {
    return kLooks[kind == Notice::Kind::Progress ? 0 : 1];
}

}  // namespace

std::string Notice::Wrap(const std::string& message, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    // Pieces end after a space or a slash; a piece that would pass the width starts a new line,
    // and one longer than a line is cut.
    for (std::size_t at = 0; at < message.size();) {
        if (message[at] == '\n') {
            out += '\n';
            column = 0;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < message.size() && message[end] != '\n' && message[end] != ' ' && message[end] != '/')
            ++end;
        if (end < message.size() && message[end] != '\n') ++end;  // the space or slash stays with it
        std::string piece = message.substr(at, std::min(end - at, width));
        at += piece.size();
        const std::size_t shown = piece.back() == ' ' ? piece.size() - 1 : piece.size();
        if (column > 0 && column + shown > width) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

void Notice::Show(rb::World& world, Kind kind, const std::string& text) {
    const Look& look = LookOf(kind);
    if (!m_root || !m_panel || !m_text) {
        rb::GameObject* root = world.CreateObject(look.name);
        world.DontDestroyOnLoad(root);
        m_root = root;
        root->AddComponent<rb::Canvas>()->sortingOrder = 1000;  // over every screen of the game
        rb::GameObject* panel = world.CreateObject(std::string(look.name) + "Panel", &root->transform());
        auto* rect = panel->AddComponent<rb::RectLayout>();
        m_panel = rect;
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {-20, look.height};
        rect->anchoredPosition = {0, -look.top};
        auto* backdrop = panel->AddComponent<rb::Image>();
        backdrop->color = look.backdrop;
        backdrop->raycastTarget = false;  // the game's buttons under it still take taps
        rb::GameObject* line = world.CreateObject(std::string(look.name) + "Text", &panel->transform());
        auto* inner = line->AddComponent<rb::RectLayout>();
        inner->anchorMin = {0, 0};
        inner->anchorMax = {1, 1};
        inner->sizeDelta = {-24, -16};
        auto* label = line->AddComponent<rb::Text>();
        label->fontSize = look.fontSize;
        label->alignment = look.alignment;
        label->richText = false;  // a file's text is shown as it is
        label->color = look.color;
        label->raycastTarget = false;
        m_text = label;
    }
    m_root->SetActive(true);
    const std::string wrapped = Wrap(text, look.wrap);
    m_text->SetText(wrapped);
    // The panel fits the lines, up to its height.
    const auto lines = static_cast<float>(1 + std::count(wrapped.begin(), wrapped.end(), '\n'));
    if (m_panel)
        m_panel->sizeDelta.y = std::clamp(lines * look.fontSize * 1.25f + 20, look.minHeight, look.height);
}

void Notice::Hide() {
    if (m_root) m_root->SetActive(false);
}

void Notice::Remove(rb::World& world) {
    if (m_root) world.Destroy(m_root.Get());
    m_root = nullptr;
    m_panel = nullptr;
    m_text = nullptr;
}

}  // namespace app
