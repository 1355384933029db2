// Files written whole or not at all: a reader (or the next run) never meets a cut-off file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rb {

// write(2) until every byte is out; false on the first error (errno says which).
bool WriteAll(int fd, const char* data, std::size_t size);

// Puts `bytes` at `path`. A regular file (or a new one) is written to a temporary name beside it,
// flushed to the disk and renamed over it, so the name holds the old content or the new one whole,
// and a failed write leaves no file behind. A pipe or a device (/dev/stdout) is written straight.
// False with what failed and where.
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace rb
