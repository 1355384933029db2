/*
 * Reduces the content folder to one digest and keeps that digest, with the identity of the
 * checking program, as a short text record. Fingerprint lists the regular files, sorts their
 * relative names and feeds names and bytes through Digest. Write stores the text that Body makes,
 * and Matches makes the same text again and compares it byte for byte. Any doubt on the way gives
 * an empty fingerprint, which neither Write nor Matches accepts.
 */
#include "engine/content/CheckRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/FileWrite.h"

namespace rb {
namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "rebound content check 1";

// Two independent 64-bit lanes over the bytes, eight at a time: not for secrets, but a change of
// any byte, length or name changes the result.
struct Digest {
    std::uint64_t a = 0x9e3779b97f4a7c15ull;
    std::uint64_t b = 0xc2b2ae3d27d4eb4full;

    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    void Word(std::uint64_t w) {
        a = Mix(a ^ w) + 0x9e3779b97f4a7c15ull;
        b = ((b + w * 0xff51afd7ed558ccdull) << 31 | (b + w * 0xff51afd7ed558ccdull) >> 33) *
            0xc4ceb9fe1a85ec53ull;
    }
    void Bytes(const char* p, std::size_t n) {
        // The length goes in first, so the border between two inputs counts: "ab" then "c" differs
        // from "a" then "bc". It also tells the zero padding of the last word from real zero
        // bytes.
        Word(n);
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        Word(w);
    }
    std::string Hex() const {
        // Two words of 16 hex digits and the closing NUL.
        char out[33];
        std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(Mix(a)),
                      static_cast<unsigned long long>(Mix(b ^ a)));
        return out;
    }
};

fs::path RecordPath(const std::string& dataDir) {
    return fs::path(dataDir) / CheckRecord::kFileName;
}

std::string Body(const std::string& program, const std::string& fingerprint) {
    return std::string(kHeader) + "\nprogram " + program + "\ncontent " + fingerprint + "\n";
}

}  // namespace

std::string CheckRecord::Fingerprint(const std::string& contentDir) {
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec)) {
        // A link could lead where a change goes unseen, a device is not content: no fingerprint.
        if (it->is_symlink(ec)) return {};
        if (it->is_regular_file(ec))
            files.push_back(it->path().lexically_relative(contentDir).generic_string());
        else if (!it->is_directory(ec))
            return {};
    }
    if (ec || files.empty()) return {};
    // The iterator's order is unspecified; without sorting, the same files could give different
    // fingerprints.
    std::sort(files.begin(), files.end());
    Digest d;
    std::vector<char> bytes;
    for (const std::string& f : files) {
        std::ifstream in(fs::path(contentDir) / f, std::ios::binary | std::ios::ate);
        if (!in) return {};
        const std::streamoff size = in.tellg();
        if (size < 0) return {};
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        // The file must hold exactly the size measured above: one that shrank fails the read, one
        // that grew fails the test for its end.
        if (!in.read(bytes.data(), size) || in.peek() != std::char_traits<char>::eof()) return {};
        d.Bytes(f.data(), f.size());
        d.Bytes(bytes.data(), bytes.size());
    }
    return d.Hex();
}

bool CheckRecord::Matches(const std::string& dataDir, const std::string& program,
                          const std::string& fingerprint) {
    if (fingerprint.empty() || program.empty() || dataDir.empty()) return false;
    std::ifstream in(RecordPath(dataDir), std::ios::binary);
    if (!in) return false;
    const std::string want = Body(program, fingerprint);
    // One byte more than wanted, so a record that starts right but goes on is longer than `want`
    // and does not match.
    std::string got(want.size() + 1, '\0');
    in.read(got.data(), static_cast<std::streamsize>(got.size()));
    got.resize(static_cast<std::size_t>(in.gcount()));
    return got == want;
}

bool CheckRecord::Write(const std::string& dataDir, const std::string& program,
                        const std::string& fingerprint, std::string& error) {
    if (fingerprint.empty() || program.empty() || dataDir.empty()) return error = "nothing to record", false;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return error = "cannot make " + dataDir + ": " + ec.message(), false;
    return WriteFileWhole(RecordPath(dataDir).string(), Body(program, fingerprint), error);
}

}  // namespace rb
