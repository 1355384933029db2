// A template file placed at run time (an object pool's clones, a feedback's spawns): each Stage
// builds the file's objects afresh through the loader that read it.
#pragma once

#include <string>

#include "engine/core/World.h"

namespace rb {

class ContentLoader;

class TemplatePrefab final : public Prefab {
  public:
    TemplatePrefab(ContentLoader& loader, std::string path) : m_loader(loader), m_path(std::move(path)) {}
    bool Stage(StagedObjects& out, std::string& error) const override;
    const std::string& name() const override { return m_path; }

  private:
    ContentLoader& m_loader;
    std::string m_path;
};

}  // namespace rb
