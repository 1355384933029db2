// A settings asset: a named bundle of authored values in its own content file, shared by the
// components that refer to it (the level-end settings, the palette).
#pragma once

#include <string>

namespace rb {

class Asset {
  public:
    virtual ~Asset() = default;
    std::string assetPath;  // relative to the content folder
};

}  // namespace rb
