#include "engine/core/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rb {
namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads every "key": integer pair that survives in a damaged file.
std::map<std::string, int> Salvage(const std::string& text) {
    std::map<std::string, int> out;
    static const std::regex pair(R"re("([^"\\]{1,200})"\s*:\s*(-?[0-9]{1,10})\s*[,}\n])re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
        try {
            const long long v = std::stoll((*it)[2].str());
            if (v >= INT32_MIN && v <= INT32_MAX) out[(*it)[1].str()] = static_cast<int>(v);
        } catch (...) {
        }
    }
    return out;
}

}  // namespace

bool SettingsStore::Open(const std::string& dataDir, std::string& report) {
    report.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        report = "cannot use the data folder '" + dataDir + "'";
        return false;
    }
    m_path = (fs::path(dataDir) / "settings.json").string();
    m_values.clear();
    m_dirty = false;
    fs::remove(m_path + ".tmp", ec);  // a write that was cut short; the real file is intact

    std::ifstream in(m_path, std::ios::binary);
    if (!in) return true;  // first launch
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();

    std::string problem;
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object()) {
            problem = "it is not a JSON object";
        } else {
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                // Unsigned values are checked as such: read as signed, 2^64 - 1 would pass as -1.
                const bool fits = it->is_number_unsigned()
                                      ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                      : it->is_number_integer() && it->get<std::int64_t>() >= INT32_MIN &&
                                            it->get<std::int64_t>() <= INT32_MAX;
                if (fits)
                    m_values[it.key()] = static_cast<int>(it->get<std::int64_t>());
                else
                    problem = "the value of \"" + it.key() + "\" is not an integer";
            }
        }
    } catch (const nlohmann::json::exception& e) {
        problem = std::string("it is not valid JSON (") + e.what() + ")";
        m_values = Salvage(text);
    }
    if (!problem.empty()) {
        const std::string aside = m_path + ".damaged";
        fs::rename(m_path, aside, ec);
        report = "settings file '" + m_path + "' was damaged: " + problem + "; moved it to '" + aside +
                 "', kept " + std::to_string(m_values.size()) + " readable key(s)";
        m_dirty = true;  // write the salvaged keys back as a sound file
    }
    return true;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

std::optional<int> SettingsStore::Find(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    auto [it, inserted] = m_values.try_emplace(key, value);
    if (inserted || it->second != value) m_dirty = true;
    it->second = value;
    if (onWrite) onWrite(key, value);
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (m_values.erase(key)) m_dirty = true;
}

void SettingsStore::DeleteAll() {
    if (!m_values.empty()) m_dirty = true;
    m_values.clear();
}

bool SettingsStore::Flush(std::string& error) {
    if (!m_dirty || m_path.empty()) {
        m_dirty = m_path.empty() ? false : m_dirty;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : m_values) doc[k] = v;
    // A key that is not valid UTF-8 (from the command line, say) is written with replacement
    // characters instead of making the writer throw.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string tmp = m_path + ".tmp";

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write '" + tmp + "': " + std::strerror(errno);
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        error = "cannot save '" + m_path + "': " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must be durable too.
    const std::string dir = fs::path(m_path).parent_path().string();
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    m_dirty = false;
    return true;
}

}  // namespace rb
