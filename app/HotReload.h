// Hot reload for level makers in a window: when a content file changes on disk (or F5 is
// pressed), the running level is checked and loaded again in place from a fresh read of the
// content folder. A bad file leaves the level playing and shows the loader's message (file, JSON
// path, reason) on screen until a good reload.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace rb {
class Text;
}

namespace app {

class HotReload final : public rb::WorldSystem {
  public:
    // `content` is the session's loader; a good reload replaces it with a fresh one.
    HotReload(std::unique_ptr<rb::ContentLoader>& content, const rb::Registries& registries);

    // Once a frame, after the frame's work: watches the files and F5.
    void Render(rb::World& world) override;

    // Checks the active scene from a fresh read and reloads it, or shows why not. True when the
    // scene was reloaded.
    bool Reload(rb::World& world);
    const std::string& shownError() const { return m_error; }

  private:
    // Modification times of every file under the content folder.
    std::map<std::string, std::filesystem::file_time_type> Scan() const;
    void ShowError(rb::World& world, const std::string& message);

    std::unique_ptr<rb::ContentLoader>& m_content;
    const rb::Registries& m_registries;
    std::map<std::string, std::filesystem::file_time_type> m_stamps;
    double m_nextScan = 0;
    std::string m_error;
    rb::Ref<rb::GameObject> m_noticeRoot;
    rb::Ref<rb::Text> m_notice;
};

}  // namespace app
