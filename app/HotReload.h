// Hot reload for level makers in a window: when a content file changes on disk (or F5 is
// pressed), the running level is checked and loaded again in place from a fresh read of the
// content folder. A bad file leaves the level playing and shows the loader's message (file, JSON
// path, reason) on screen until a good reload.
//
// The frame never waits for the disk: a thread of the watcher's own learns of changes from the
// system's file notifications, reads and parses the build and the level's files into a fresh
// loader, and hands it over; the frame builds the level from it at its end. A change is a change
// of a file's size or bytes (not of its modification time alone), and a refused reload is tried
// again whenever a file it read no longer reads the same, so a file caught half-written is taken
// once the writing is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/Notice.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"

namespace app {

// What a file holds, as far as telling a change goes.
struct FileStamp {
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};
// Empty when the file cannot be read.
std::optional<FileStamp> StampFile(const std::string& path);

// A reload read and parsed, ready for the frame to build.
struct PreparedReload {
    std::unique_ptr<rb::ContentLoader> content;  // the build read, the level's documents parsed
    int scene = -1;
    std::optional<rb::ContentError> error;  // reading or parsing refused it already
    // The files it read (relative to the content folder), stamped before they were read: a file
    // that stamps otherwise later may read otherwise now.
    std::map<std::string, std::optional<FileStamp>> read;
};

// Reads and parses what a reload of build index `scene` needs: build.json, the scene's file and
// the templates it places, with their stamps.
std::unique_ptr<PreparedReload> PrepareReload(const std::string& contentDir, const rb::Registries& registries,
                                              int scene);

// Watches the content folder's `.json` files on a thread of its own and prepares reloads there.
class ContentWatcher {
  public:
    enum class Mode {
        Notify,  // the system's file notifications; Poll when they cannot be had
        Poll,    // looks at every file's size and modification time each second
        Off,     // no thread (the browser has none): only Request on the caller's thread
    };

    ContentWatcher(std::string contentDir, const rb::Registries& registries, Mode mode);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    Mode mode() const { return m_mode; }
    // The build index a reload is for; read by the thread when it prepares one.
    void SetScene(int scene) { m_scene.store(scene); }
    // A reload now, whatever changed (F5).
    void Request();
    // The latest prepared reload, once; nullptr when none is ready. Never waits for the thread.
    std::unique_ptr<PreparedReload> Take();
    // The reload was refused: prepare it again as soon as a file it read, or `failed`, changes.
    void Refused(const PreparedReload& reload, const std::string& failed);
    // The reload was taken: nothing to try again.
    void Taken();

  private:
    struct Shared;
    void Run();
    void Wake();  // ends the thread's wait

    std::string m_root;
    const rb::Registries& m_registries;
    Mode m_mode;
    std::atomic<int> m_scene{0};
    std::unique_ptr<Shared> m_shared;
    std::thread m_thread;
};

class HotReload final : public rb::WorldSystem {
  public:
    // `content` is the session's loader; a good reload replaces it with a fresh one.
    HotReload(std::unique_ptr<rb::ContentLoader>& content, const rb::Registries& registries,
              ContentWatcher::Mode mode = ContentWatcher::Mode::Notify);

    // Once a frame, after the frame's work: F5, and a reload the watcher prepared.
    void Render(rb::World& world) override;

    // Reads, checks and reloads the active scene on this thread, or shows why not. True when the
    // scene was reloaded.
    bool Reload(rb::World& world);
    const std::string& shownError() const { return m_error; }
    ContentWatcher::Mode mode() const { return m_watcher.mode(); }

  private:
    // Builds a prepared reload's scene as a trial and, when it builds, swaps it in: the scene's
    // load at the next frame's start takes the trial's objects.
    bool Apply(rb::World& world, PreparedReload& reload);
    void Refuse(rb::World& world, const PreparedReload& reload, const rb::ContentError& error);

    std::unique_ptr<rb::ContentLoader>& m_content;
    const rb::Registries& m_registries;
    ContentWatcher m_watcher;
    std::string m_error;
    Notice m_notice;
};

}  // namespace app
