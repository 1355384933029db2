/*
 * Builds the template's objects through the loader and turns a failure into one line of text.
 */
#include "engine/content/TemplatePrefab.h"

#include "engine/content/ContentLoader.h"

namespace rb {

bool TemplatePrefab::Stage(StagedObjects& out, std::string& error) const {
    ContentError e;
    if (m_loader.StageTemplate(m_path, out, e, 0)) return true;
    error = e.Format();
    return false;
}

}  // namespace rb
