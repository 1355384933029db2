/*
 * Keeps integer settings in a map in memory, backed by a JSON file in a data folder. Open takes
 * the folder's lock, then loads the file, falling back to a tolerant scan when the text does not
 * parse or is too large. The setters only change the map and mark it dirty; the file changes when
 * Flush writes a complete new one and renames it into place. A non-empty m_unsaved holds the
 * reason why this run must not touch the file, and Flush then skips the write but still reports
 * success.
 */
#include "engine/core/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/FileWrite.h"

namespace rb {
namespace fs = std::filesystem;

namespace {

// The lock is on a file of its own because flock follows the open file, not its name: Flush
// replaces settings.json by a rename, which would leave a lock on the old file.
constexpr const char* kLockName = "settings.lock";

// Reads errno at the moment of the call, so call it before any close or unlink that could
// overwrite the value.
std::string Errno() {
    return std::strerror(errno);
}

// Reads up to `limit` + 1 bytes, so that the caller can tell a file over the limit.
bool ReadUpTo(int fd, std::size_t limit, std::string& out) {
    // A true result with more than `limit` bytes in `out` means that the file is too large, not
    // that the read failed.
    out.clear();
    char buf[65536];
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        // Clips the last block so that `out` never passes limit + 1: with a limit of 100 and 90
        // bytes held, at most 11 more are taken.
        out.append(buf, static_cast<std::size_t>(
                            std::min<ssize_t>(n, static_cast<ssize_t>(limit + 1 - out.size()))));
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Length of the UTF-8 sequence at s[i], or 0 when it is not well-formed (overlong forms,
// surrogates and code points above U+10FFFF included).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // Bounds for the second byte alone; later bytes use the full 80 to BF range. E0 80 80 fails
    // because E0 needs at least A0 next, and ED A0 80, a surrogate, fails because ED allows at
    // most 9F.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a sequence cut
    // off by the end of the text.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

// Returns an empty string when the key is acceptable. Each path that adds to m_values checks this
// first, and Flush relies on it: the JSON library throws when asked to dump a string that is not
// UTF-8. The limit counts bytes, not characters.
std::string SettingsStore::KeyProblem(std::string_view key) {
    if (key.size() > kMaxKeyBytes)
        return "a settings key is at most " + std::to_string(kMaxKeyBytes) + " bytes";
    for (std::size_t i = 0; i < key.size();) {
        const std::size_t n = Utf8Length(key, i);
        if (n == 0) return "a settings key must be UTF-8 text (byte " + std::to_string(i) + " is not)";
        i += n;
    }
    return {};
}

// One pass with no backtracking: at each quote, a key of 1 to 200 characters without quote or
// backslash, a colon, an integer of at most 10 digits and a comma, brace or newline. Each
// attempt looks at no more than a key's length plus the blanks after it, so the work is linear.
std::map<std::string, int> SettingsStore::Salvage(std::string_view text) {
    std::map<std::string, int> out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t quote = text.find('"', i);
        if (quote == std::string_view::npos) break;
        // Only the opening quote is consumed, so the closing quote of a string that was no key can
        // still open the next attempt.
        i = quote + 1;  // where the next attempt starts if this one fails
        std::size_t p = quote + 1;
        while (p < n && p - quote - 1 < kMaxKeyBytes && text[p] != '"' && text[p] != '\\') ++p;
        // Refuses a key that met a backslash, the length limit or the end of the text before its
        // closing quote, and an empty key.
        if (p >= n || text[p] != '"' || p == quote + 1) continue;
        const std::string_view key = text.substr(quote + 1, p - quote - 1);
        ++p;
        while (p < n && IsSpace(text[p])) ++p;
        if (p >= n || text[p] != ':') continue;
        ++p;
        while (p < n && IsSpace(text[p])) ++p;
        const bool negative = p < n && text[p] == '-';
        if (negative) ++p;
        const std::size_t digits = p;
        // Reading stops at 11 digits, enough to see that there are more than 10 while v stays far
        // inside a long long.
        long long v = 0;
        while (p < n && p - digits < 11 && text[p] >= '0' && text[p] <= '9') v = v * 10 + (text[p++] - '0');
        if (p == digits || p - digits > 10) continue;
        while (p < n && IsSpace(text[p]) && text[p] != '\n') ++p;
        // A terminator is required, so a number cut off by the end of the text is dropped rather
        // than kept short: 12 left over from 1234 would look valid. It also refuses 1.5, which
        // stops at the point.
        if (p >= n || (text[p] != ',' && text[p] != '}' && text[p] != '\n')) continue;
        if (negative) v = -v;
        // Ten digits can still exceed an int: 3000000000 gets this far and is dropped here. When a
        // key appears twice, the later usable value wins.
        if (v >= INT32_MIN && v <= INT32_MAX && KeyProblem(key).empty())
            out[std::string(key)] = static_cast<int>(v);
        i = p + 1;
    }
    return out;
}

SettingsStore::~SettingsStore() {
    Close();
}

// Does not flush, and neither does the destructor: changes not yet written by Flush are lost with
// the object.
void SettingsStore::Close() {
    if (m_lockFd >= 0) ::close(m_lockFd);  // releases the lock
    m_lockFd = -1;
}

// False when another game holds the folder and `access` does not allow reading beside it.
bool SettingsStore::Lock(const std::string& dataDir, Access access, std::string& report) {
    const std::string lockPath = (fs::path(dataDir) / kLockName).string();
    // Close-on-exec matters for the lock itself: a child process that inherited this descriptor
    // would keep the folder locked after the game has closed it.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        m_unsaved = "cannot write in the data folder '" + dataDir + "': " + Errno();
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        std::string holder;
        if (busy) {
            char buf[32] = {};
            const ssize_t got = ::pread(fd, buf, sizeof buf - 1, 0);
            if (got > 0) holder = std::string(buf, static_cast<std::size_t>(got));
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        }
        // Built before the close below, which could change errno.
        const std::string why = busy ? "the data folder '" + dataDir + "' is in use by another rebound" +
                                           (holder.empty() ? std::string() : " (process " + holder + ")")
                                     : "cannot lock the data folder '" + dataDir + "': " + Errno();
        ::close(fd);
        if (busy && access == Access::Exclusive) {
            report = why + "; close it first, or give this one another --data-dir";
            return false;
        }
        m_unsaved = why;
        return true;
    }
    m_lockFd = fd;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, since a shorter id would leave the tail of a longer one: 678 written over
    // 12345 would be followed by a stray 5. A failure is ignored because the id only serves the
    // message shown to a second game.
    if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
    return true;
}

// Returns false only when the folder is unusable or, with Access::Exclusive, in use by another
// game. Other troubles return true with a text in `report`, so callers should show it even on
// success.
bool SettingsStore::Open(const std::string& dataDir, std::string& report, Access access) {
    report.clear();
    // Must precede Lock: a second open of the same lock file conflicts with the first even within
    // one process, so reopening the same folder would find it busy.
    Close();
    m_values.clear();
    m_unsaved.clear();
    m_dirty = false;
    m_recovered = false;
    // Stays empty if Open fails below, which leaves a store that lives in memory only and whose
    // Flush succeeds without writing.
    m_path.clear();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        report = "cannot use the data folder '" + dataDir + "'";
        return false;
    }
    if (!Lock(dataDir, access, report)) return false;
    m_path = (fs::path(dataDir) / "settings.json").string();
    const bool owner = m_lockFd >= 0;
    if (owner) {
        // Writes that were cut short; the real file is intact and no one else writes here.
        for (const auto& e : fs::directory_iterator(dataDir, ec)) {
            const std::string name = e.path().filename().string();
            // The prefix matches the temporary names that Flush makes, such as
            // settings.json.tmp.4321.1. Only the lock holder may do this, or it could delete a
            // file that another game is still writing.
            if (name.rfind("settings.json.tmp", 0) == 0) fs::remove(e.path(), ec);
        }
    }

    // Non-blocking, so that a pipe under this name cannot stall the start; then only a regular
    // file is read.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return true;  // first launch
        // The file exists but could not be read, so m_unsaved is set to keep a later Flush from
        // replacing it with a nearly empty one.
        m_unsaved = "cannot read the settings file '" + m_path + "': " + Errno();
        report = m_unsaved + "; it is left as it is and nothing is saved this run";
        return true;
    }
    struct stat st {};
    std::string text;
    std::string readError;
    if (::fstat(fd, &st) != 0) {
        readError = Errno();
    } else if (!S_ISREG(st.st_mode)) {
        readError = std::string("it is ") + KindOf(st.st_mode) + ", not a file";
    } else if (!ReadUpTo(fd, kMaxFileBytes, text)) {
        readError = Errno();
    }
    ::close(fd);
    if (!readError.empty()) {
        m_unsaved = "cannot read the settings file '" + m_path + "': " + readError;
        report = m_unsaved + "; it is left as it is and nothing is saved this run";
        m_values.clear();
        return true;
    }

    std::string problem;
    if (text.size() > kMaxFileBytes) {
        problem = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        // Drops the one extra byte that ReadUpTo took to reveal the excess. The text is incomplete
        // by now, so it goes straight to Salvage without a parse.
        text.resize(kMaxFileBytes);
        m_values = Salvage(text);
    } else {
        try {
            // An empty file fails here too and is handled as damaged, unlike a missing one, which
            // is a first launch.
            const nlohmann::json doc = nlohmann::json::parse(text);
            if (!doc.is_object()) {
                problem = "it is not a JSON object";
            } else {
                // A bad entry is skipped without losing the good ones, and `problem` names the
                // last bad one found.
                for (auto it = doc.begin(); it != doc.end(); ++it) {
                    // Unsigned values are checked as such: read as signed, 2^64 - 1 would pass as -1.
                    const bool fits = it->is_number_unsigned()
                                          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                                          : it->is_number_integer() && it->get<std::int64_t>() >= INT32_MIN &&
                                                it->get<std::int64_t>() <= INT32_MAX;
                    // The parser has already refused text that is not UTF-8, so a key that fails
                    // here can only be too long.
                    if (fits && KeyProblem(it.key()).empty())
                        m_values[it.key()] = static_cast<int>(it->get<std::int64_t>());
                    else if (!fits)
                        problem = "the value of \"" + it.key() + "\" is not an integer";
                    else
                        problem = "the key \"" + it.key() + "\" is longer than " +
                                  std::to_string(kMaxKeyBytes) + " bytes";
                }
            }
        } catch (const nlohmann::json::exception& e) {
            problem = std::string("it is not valid JSON (") + e.what() + ")";
            m_values = Salvage(text);
        }
    }
    if (problem.empty()) return true;

    m_recovered = true;
    const std::string aside = m_path + ".damaged";
    report = "settings file '" + m_path + "' was damaged: " + problem;
    if (!owner) {
        report += "; read " + std::to_string(m_values.size()) + " key(s) from it and left it as it is";
        return true;
    }
    // The damaged bytes are kept aside by a second name (a copy where links are not allowed),
    // and the salvaged keys replace the file at once: at no moment is there no settings file.
    fs::remove(aside, ec);
    // The link fails if the name is taken, hence the remove before it. Flush then renames a new
    // file over settings.json, while the old bytes live on under the second name.
    bool keptAside = ::link(m_path.c_str(), aside.c_str()) == 0;
    if (!keptAside) {
        const int afd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        keptAside = afd >= 0 && WriteAll(afd, text.data(), text.size()) && ::fsync(afd) == 0;
        if (afd >= 0) ::close(afd);
    }
    if (!keptAside) {
        m_unsaved = "cannot keep the damaged settings file aside as '" + aside + "': " + Errno();
        report += "; " + m_unsaved + ", so it is left as it is and nothing is saved this run";
        return true;
    }
    // Forces the write even if no key was recovered. If this Flush fails the flag stays set, so a
    // later one tries again.
    m_dirty = true;
    std::string error;
    if (!Flush(error)) {
        report += "; moved it to '" + aside + "', kept " + std::to_string(m_values.size()) +
                  " readable key(s) but could not write them yet: " + error;
        return true;
    }
    report += "; moved it to '" + aside + "', recovered " + std::to_string(m_values.size()) + " key(s)";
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

bool SettingsStore::SetInt(const std::string& key, int value) {
    if (!KeyProblem(key).empty()) return false;
    // An existing key keeps its old value here, so the next line can compare and leave the store
    // clean when nothing changed. onWrite is called either way, after the map holds the new value.
    auto [it, inserted] = m_values.try_emplace(key, value);
    if (inserted || it->second != value) m_dirty = true;
    it->second = value;
    if (onWrite) onWrite(key, value);
    return true;
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (m_values.erase(key)) m_dirty = true;
}

void SettingsStore::DeleteAll() {
    if (!m_values.empty()) m_dirty = true;
    m_values.clear();
}

// True also covers the cases where nothing was written: no path, no changes, or a reason in
// m_unsaved.
bool SettingsStore::Flush(std::string& error) {
    if (m_path.empty()) {
        m_dirty = false;
        return true;
    }
    if (!m_dirty || !m_unsaved.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : m_values) doc[k] = v;
    const std::string text = doc.dump(2) + "\n";

    // A name of its own for each write: a second writer (or a stale file) is never truncated
    // under a rename.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = m_path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++m_tmpCounter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Only a name already taken is worth another try, with the next counter value; other
        // errors would just repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot write '" + tmp + "': " + Errno();
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave settings.json naming
    // an incomplete file.
    const bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    // Saved because the close below may overwrite errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        if (!ok) errno = writeErrno;
        error = "cannot save '" + m_path + "': " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must be durable too.
    const std::string dir = fs::path(m_path).parent_path().string();
    // The new file is already in place, so a failure to sync the folder is not reported.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Reached only after the rename; the failure returns above leave the flag set for a retry.
    m_dirty = false;
    return true;
}

}  // namespace rb
