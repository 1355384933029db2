#include "app/Notice.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

struct Look {
    const char* name;
    rb::Color color;
    rb::TextAlignment alignment;
    float fontSize;
    float height;  // of the panel, in reference pixels
    float top;     // from the top of the screen to the panel
    std::size_t wrap;
};

const Look& LookOf(Notice::Kind kind) {
    static const Look progress{"SettingsNotice", {0.1f, 0.12f, 0.3f, 1}, rb::TextAlignment::MiddleCenter,
                               22, 80, 110, 48};
    static const Look content{"ContentErrorNotice", {1.0f, 0.25f, 0.2f, 1}, rb::TextAlignment::UpperLeft,
                              20, 300, 10, 44};
    return kind == Notice::Kind::Progress ? progress : content;
}

}  // namespace

std::string Notice::Wrap(const std::string& message, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    for (char c : message) {
        if (c == '\n') column = 0;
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

void Notice::Show(rb::World& world, Kind kind, const std::string& text) {
    const Look& look = LookOf(kind);
    if (!m_root || !m_text) {
        rb::GameObject* root = world.CreateObject(look.name);
        world.DontDestroyOnLoad(root);
        m_root = root;
        root->AddComponent<rb::Canvas>()->sortingOrder = 1000;  // over every screen of the game
        rb::GameObject* line = world.CreateObject(std::string(look.name) + "Text", &root->transform());
        auto* rect = line->AddComponent<rb::RectLayout>();
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {-40, look.height};
        rect->anchoredPosition = {0, -look.top};
        auto* label = line->AddComponent<rb::Text>();
        label->fontSize = look.fontSize;
        label->alignment = look.alignment;
        label->richText = false;  // a file's text is shown as it is
        label->color = look.color;
        label->raycastTarget = false;  // the game's buttons under it still take taps
        m_text = label;
    }
    m_root->SetActive(true);
    m_text->SetText(Wrap(text, look.wrap));
}

void Notice::Hide() {
    if (m_root) m_root->SetActive(false);
}

void Notice::Remove(rb::World& world) {
    if (m_root) world.Destroy(m_root.Get());
    m_root = nullptr;
    m_text = nullptr;
}

bool Notice::shown() const {
    return m_root && m_root->activeSelf();
}

const std::string& Notice::text() const {
    static const std::string none;
    return m_text ? m_text->text() : none;
}

}  // namespace app
