// The record of the last content check that passed, kept in the data folder, so that a launch
// whose content is the one checked before skips checking the scenes it does not load at once.
// It is keyed by a fingerprint of every file of the content folder (names, sizes and bytes) and
// by the identity of the program that checked (its version and build): any changed, added or
// removed file, or another build, and the whole check runs again. A record that cannot be read,
// is damaged or was written for anything else is simply not a match.
#pragma once

#include <string>

namespace rb {

struct CheckRecord {
    static constexpr const char* kFileName = "content-check";

    // The fingerprint of the content folder's files (32 hex digits); empty when it cannot be read.
    static std::string Fingerprint(const std::string& contentDir);
    // True when `dataDir` holds a record of a passed check of content `fingerprint` by `program`.
    static bool Matches(const std::string& dataDir, const std::string& program,
                        const std::string& fingerprint);
    // Records a passed check; false with the reason when it cannot be written (the next launch
    // then checks again).
    static bool Write(const std::string& dataDir, const std::string& program, const std::string& fingerprint,
                      std::string& error);
};

}  // namespace rb
