#include "engine/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace rb {
namespace fs = std::filesystem;

bool WriteAll(int fd, const char* p, std::size_t left) {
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

namespace {

std::string Why(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

// A pipe or a device takes the bytes as they come; there is no name to swap.
bool WriteStraight(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return error = Why("cannot open", path, errno), false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size());
    const int err = errno;
    if (::close(fd) != 0 && ok) return error = Why("cannot write", path, errno), false;
    if (!ok) return error = Why("cannot write", path, err), false;
    return true;
}

}  // namespace

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error) {
    if (path.empty()) return error = "no file name to write to", false;
    std::string target = path;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return error = Why("cannot write", path, errno), false;
    if (exists && S_ISDIR(st.st_mode)) return error = "cannot write '" + path + "': it is a folder", false;
    if (exists && !S_ISREG(st.st_mode)) return WriteStraight(path, bytes, error);
    if (exists) {
        // Through a link to the file it names: the link stays a link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    static std::atomic<unsigned> counter{0};
    const fs::path at(target);
    // The file's own name, cut short so that the temporary name still fits in a folder entry.
    const std::string base = at.filename().string().substr(0, 100);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = (at.parent_path() /
               ("." + base + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter)))
                  .string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const std::string dir = at.has_parent_path() ? at.parent_path().string() : std::string(".");
        return error = Why("cannot create a file in the folder", dir, errno) + " (to write '" + path + "')",
               false;
    }
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);  // a replaced file keeps its permissions
    int err = 0;
    const char* failed = nullptr;
    auto check = [&](bool ok, const char* what) {
        if (!ok && !failed) failed = what, err = errno;
    };
    check(WriteAll(fd, bytes.data(), bytes.size()), "cannot write");
    // A delayed write error (a full disk on a network or FUSE folder) shows here.
    check(failed || ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS, "cannot write");
    check(::close(fd) == 0, "cannot write");
    check(failed || std::rename(tmp.c_str(), target.c_str()) == 0, "cannot replace");
    if (failed) {
        ::unlink(tmp.c_str());
        return error = Why(failed, path, err), false;
    }
    // The rename itself must reach the disk too.
    const std::string dir = at.has_parent_path() ? at.parent_path().string() : std::string(".");
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace rb
