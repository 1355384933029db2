// Small helpers shared by the core tests: a component that writes its hooks into a log, a scene
// source built from code, and a scratch folder that cleans up after itself.
#pragma once

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace rbtest {

enum class Hook { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy, Count };

inline const char* HookName(Hook h) {
    static constexpr const char* names[] = {"Awake",  "OnEnable",   "Start",     "FixedUpdate",
                                            "Update", "LateUpdate", "OnDisable", "OnDestroy"};
    return names[static_cast<int>(h)];
}

using Log = std::vector<std::string>;

// Writes "<label>.<Hook>" for each lifecycle hook; the per-frame hooks only when `frames` is set,
// so that logs of lifecycle tests stay short. A test can attach behaviour to any hook.
class Recorder : public rb::Component {
  public:
    Recorder(Log* log, std::string label, bool frames = false)
        : m_log(log), m_label(std::move(label)), m_frames(frames) {}

    Recorder& When(Hook h, std::function<void(Recorder&)> fn) {
        m_on[static_cast<int>(h)] = std::move(fn);
        return *this;
    }
    const std::string& label() const { return m_label; }
    Log& log() { return *m_log; }
    const char* TypeName() const override { return "Recorder"; }

  protected:
    void Awake() override { Hit(Hook::Awake); }
    void OnEnable() override { Hit(Hook::OnEnable); }
    void Start() override { Hit(Hook::Start); }
    void FixedUpdate() override { Hit(Hook::FixedUpdate); }
    void Update() override { Hit(Hook::Update); }
    void LateUpdate() override { Hit(Hook::LateUpdate); }
    void OnDisable() override { Hit(Hook::OnDisable); }
    void OnDestroy() override { Hit(Hook::OnDestroy); }

  private:
    void Hit(Hook h) {
        const bool perFrame = h == Hook::FixedUpdate || h == Hook::Update || h == Hook::LateUpdate;
        if (m_log && (!perFrame || m_frames)) m_log->push_back(m_label + "." + HookName(h));
        if (auto& fn = m_on[static_cast<int>(h)]) fn(*this);
    }
    Log* m_log;
    std::string m_label;
    bool m_frames;
    std::array<std::function<void(Recorder&)>, static_cast<int>(Hook::Count)> m_on{};
};

// Appends a new object to a staged list (hierarchy order is the caller's job).
inline rb::GameObject* Stage(rb::StagedObjects& out, std::string name, rb::GameObject* parent = nullptr) {
    out.push_back(std::make_unique<rb::GameObject>(std::move(name)));
    rb::GameObject* o = out.back().get();
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return o;
}

// Scenes written as functions that stage their objects.
class CodeScenes final : public rb::SceneSource {
  public:
    using Builder = std::function<void(rb::StagedObjects&)>;
    void Add(std::string name, Builder build) { m_scenes.emplace_back(std::move(name), std::move(build)); }
    int SceneCount() const override { return static_cast<int>(m_scenes.size()); }
    std::string SceneName(int i) const override { return m_scenes[static_cast<std::size_t>(i)].first; }
    bool StageScene(int i, rb::StagedObjects& out, std::string&) override {
        m_scenes[static_cast<std::size_t>(i)].second(out);
        return true;
    }

  private:
    std::vector<std::pair<std::string, Builder>> m_scenes;
};

// A fresh folder under the system's temporary folder (or `base`), removed with everything in it.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& tag,
                        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / ("rebound-" + tag + "-XXXXXX")).string();
        // Without its own folder a test would write beside others, so it stops here.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
        m_path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

  private:
    std::filesystem::path m_path;
};

// Memory-backed when the system has it and lets us write there: for tests that write many files
// and do not test the disk.
inline std::filesystem::path FastScratchBase() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

}  // namespace rbtest
