// The persistent key-value store: integer values under string keys, kept as one JSON file in the
// data folder. Writes are collected during a frame and reach the disk atomically at its end
// (temporary file, flush, rename), so the file is always the old or the new whole.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace rb {

class SettingsStore {
  public:
    // Keeps values in memory only (tests, tools).
    SettingsStore() = default;

    // Uses `dataDir`/settings.json, creating the folder. A damaged file is moved aside to
    // settings.json.damaged, every key that can still be read is kept, and `report` says so.
    // False only when the folder cannot be used at all.
    bool Open(const std::string& dataDir, std::string& report);
    const std::string& path() const { return m_path; }

    int GetInt(const std::string& key, int fallback) const;
    std::optional<int> Find(const std::string& key) const;
    bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }
    void SetInt(const std::string& key, int value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, int>& values() const { return m_values; }

    bool dirty() const { return m_dirty; }
    // Writes pending changes; false with a message if the disk refused (they stay pending).
    bool Flush(std::string& error);

    // Called on every SetInt, for the trace.
    std::function<void(const std::string&, int)> onWrite;

  private:
    std::map<std::string, int> m_values;
    std::string m_path;
    bool m_dirty = false;
};

}  // namespace rb
