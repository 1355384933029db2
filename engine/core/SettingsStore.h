// The persistent key-value store: integer values under string keys, kept as one JSON file in the
// data folder. Writes are collected during a frame and reach the disk atomically at its end
// (a temporary file of its own, flush, rename), so the file is always the old or the new whole.
// One game at a time owns a data folder: Open takes a lock on it for as long as the store lives.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

class SettingsStore {
  public:
    // The largest settings file read; a bigger one is treated as damaged.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr std::size_t kMaxKeyBytes = 200;

    enum class Access {
        Exclusive,   // owns the folder; refused while another game holds it
        ReadIfBusy,  // owns it when free, else reads the file and never writes (settings get)
    };

    // Keeps values in memory only (tests, tools).
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Uses `dataDir`/settings.json, creating the folder. A damaged file is kept aside as
    // settings.json.damaged and every key that can still be read is written back at once, and
    // `report` says so. A file that exists but cannot be read is left untouched and nothing is
    // saved this run (`unsaved()` says why). False when the folder cannot be used at all, or (with
    // Exclusive) when another game holds it.
    bool Open(const std::string& dataDir, std::string& report, Access access = Access::Exclusive);
    const std::string& path() const { return m_path; }

    int GetInt(const std::string& key, int fallback) const;
    std::optional<int> Find(const std::string& key) const;
    bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }
    // Refused (false, nothing stored) for a key that is not valid UTF-8 or is too long.
    bool SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, int>& values() const { return m_values; }

    bool dirty() const { return m_dirty; }
    // Writes pending changes; false with a message if the disk refused (they stay pending).
    // A store that does not save keeps its changes in memory and returns true.
    bool Flush(std::string& error);

    // Non-empty when this run's changes are not saved: why (unreadable file, folder not writable,
    // the folder held by another game in ReadIfBusy).
    const std::string& unsaved() const { return m_unsaved; }
    // True when Open salvaged the keys of a damaged file.
    bool recovered() const { return m_recovered; }

    // Empty when `key` can be stored; otherwise why not.
    static std::string KeyProblem(std::string_view key);
    // Every "key": integer pair still readable in a damaged file. Linear in the text's size.
    static std::map<std::string, int> Salvage(std::string_view text);

    // Called on every SetInt, for the trace.
    std::function<void(const std::string&, int)> onWrite;

  private:
    void Close();
    bool Lock(const std::string& dataDir, Access access, std::string& report);

    std::map<std::string, int> m_values;
    std::string m_path;
    std::string m_unsaved;
    int m_lockFd = -1;
    unsigned m_tmpCounter = 0;
    bool m_dirty = false;
    bool m_recovered = false;
};

}  // namespace rb
