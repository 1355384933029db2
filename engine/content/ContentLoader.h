// Turns the content folder into objects: the build order, scene files, templates and settings
// assets. Every file is checked whole before anything of it goes live, so bad content is
// refused with file, JSON path and reason and never half-loaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/LoadContext.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/World.h"

namespace rb {

struct SceneEntry {
    std::string file;  // relative to the content folder
    std::string name;
};

class ContentLoader final : public SceneSource {
  public:
    ContentLoader(std::string contentDir, const Registries& registries);
    ~ContentLoader() override;

    // Reads build.json. False with the error when it is missing or bad.
    bool LoadBuild(ContentError& error);
    const std::vector<SceneEntry>& scenes() const { return m_scenes; }
    const std::string& contentDir() const { return m_root; }
    const Registries& registries() const { return m_registries; }

    // Checks the build and every scene, template and asset it reaches; false with the errors.
    // The objects staged for build index `keepScene` are kept for its first StageScene, so the
    // run that checks its content first does not build its first scene twice.
    bool ValidateAll(std::vector<ContentError>& errors, int keepScene = -1);
    // The same check in two halves. BeginCheck builds the kept scene here and leaves the other
    // scenes to worker threads; `besidePlay` returns as soon as the kept scene is built, so the
    // caller can play it meanwhile (false with the errors when it is bad, with those of the rest).
    // FinishCheck waits for the rest; false with the errors. Beside play, any load of a scene other
    // than the kept one waits for the check first and, once that check failed, every load is refused.
    bool BeginCheck(std::vector<ContentError>& errors, int keepScene, bool besidePlay);
    // The content is known to have passed a whole check before (CheckRecord): the next BeginCheck
    // reads the build and builds the kept scene only.
    void TrustCheckedBefore() { m_checkedBefore = true; }
    bool FinishCheck(std::vector<ContentError>& errors);
    // True once a check beside play is known to have failed (known once something waited for it).
    bool checkFailed() const { return m_checkFailed; }

    // Builds one scene file's objects without a world; false with the first error.
    bool StageSceneFile(const std::string& file, StagedObjects& out, ContentError& error);
    // The same for the build's scene `buildIndex`; a scene file that cannot be opened is the
    // build's error, named at its entry in build.json.
    bool StageBuildScene(int buildIndex, StagedObjects& out, ContentError& error);
    // The build's scene `buildIndex` as a document (see Document), named as StageBuildScene does.
    std::shared_ptr<const nlohmann::json> BuildSceneDocument(int buildIndex, ContentError& error);
    // Keeps objects staged for build index `buildIndex` for its next StageScene, so that a scene
    // built to be checked is not built again for its load.
    void KeepStaged(int buildIndex, StagedObjects staged) {
        m_kept = std::move(staged);
        m_keptScene = buildIndex;
    }

    // SceneSource
    int SceneCount() const override { return static_cast<int>(m_scenes.size()); }
    std::string SceneName(int buildIndex) const override;
    bool StageScene(int buildIndex, StagedObjects& out, std::string& error) override;

    // Shared, cached loads; nullptr with an error in ctx.
    std::shared_ptr<const Asset> LoadAsset(const std::string& path, LoadContext& ctx);
    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path, LoadContext& ctx);

    // Reads a content file as JSON, refusing paths outside the content folder, huge files and
    // absurd nesting. False with the error.
    bool ReadJson(const std::string& relPath, nlohmann::json& out, ContentError& error) const;

    // A content file's parsed document, read once per loader (a file that failed to build is
    // dropped, so a fixed file is read again). Reading and parsing a loader's documents may
    // happen on another thread before the loader is handed to the one that builds.
    std::shared_ptr<const nlohmann::json> Document(const std::string& path, ContentError& error);
    // Builds one object description (and its children) into `out`, appending in hierarchy order.
    GameObject* BuildObject(const nlohmann::json& desc, Transform* parent, StagedObjects& out,
                            LoadContext& ctx, int templateDepth);

    static constexpr int kMaxNesting = 200;       // JSON levels in one file
    static constexpr int kMaxTemplateDepth = 16;  // templates placing templates
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Objects one scene (or one template) may expand to through its templates, checked before
    // anything is built: templates placing templates a few times each grow without end.
    static constexpr std::uint64_t kMaxSceneObjects = 100000;

  private:
    // A scene file that could not be opened is mended where build.json names it.
    void NameAtBuild(int buildIndex, ContentError& error) const;
    friend class TemplatePrefab;
    // `outermost`: staged for its own sake (a run-time placement, a check), not placed in a file
    // being built; its size and required references are checked here.
    bool StageTemplate(const std::string& path, StagedObjects& out, ContentError& error, int templateDepth,
                       bool outermost = true);
    bool StageSceneDocument(const std::string& file, const nlohmann::json& doc, StagedObjects& out,
                            ContentError& error);
    // The first required reference left unset among the components of `built`; false with it.
    bool CheckRequired(const StagedObjects& built, ContentError& error) const;
    // The objects a description expands to (at most kMaxSceneObjects + 1), reading the templates
    // it places; unreadable templates count as nothing (the build reports them).
    std::uint64_t CountObjects(const nlohmann::json& desc, int templateDepth);
    std::uint64_t CountTemplate(const std::string& path, int templateDepth);
    // The steps of BuildObject.
    GameObject* PlaceTemplate(const nlohmann::json& desc, const nlohmann::json& ref, Transform* parent,
                              StagedObjects& out, LoadContext& ctx, int templateDepth);
    bool StagePlacedTemplate(const nlohmann::json& ref, StagedObjects& placed, LoadContext& ctx,
                             int templateDepth);
    void ApplyOverrides(const nlohmann::json& overrides, GameObject& obj, LoadContext& ctx);
    void OverrideComponent(const std::string& typeName, const nlohmann::json& fields, GameObject& obj,
                           LoadContext& ctx);
    GameObject* BuildPlainObject(const nlohmann::json& desc, Transform* parent, StagedObjects& out,
                                 LoadContext& ctx);
    void ReadComponent(const nlohmann::json& desc, GameObject& obj, LoadContext& ctx);
    void BuildChildren(const nlohmann::json& desc, GameObject& obj, StagedObjects& out, LoadContext& ctx,
                       int templateDepth);
    void CheckBounds(const StagedObjects& out, std::size_t first, bool placement, LoadContext& ctx) const;

    std::string m_root;  // canonical content folder
    const Registries& m_registries;
    std::vector<SceneEntry> m_scenes;
    std::map<std::string, std::shared_ptr<const Asset>> m_assets;
    std::map<std::string, std::shared_ptr<const Prefab>> m_prefabs;
    // Scene and template documents. Shared, so that a build walking a document keeps it alive
    // while a nested load of the same file fails and drops it from the cache.
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> m_documents;
    // The documents the loaders of one content check share across threads.
    struct SharedDocuments {
        std::mutex guard;
        std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> documents;
    };
    SharedDocuments* m_shared = nullptr;
    struct PendingCheck;
    void CheckOthers(PendingCheck& check) const;
    std::unique_ptr<PendingCheck> m_check;    // a check whose workers may still run
    std::vector<ContentError> m_checkErrors;  // of the last finished check
    bool m_checkFailed = false;
    bool m_checkedBefore = false;
    int m_keptScene = -1;  // the build index whose staged objects ValidateAll kept
    StagedObjects m_kept;
    std::vector<std::string> m_assetStack;                // assets being loaded, to refuse cycles
    std::vector<std::string> m_prefabStack;               // templates being checked, to stop at cycles
    std::vector<std::string> m_placingStack;              // templates being placed, outermost first
    std::map<std::string, std::uint64_t> m_objectCounts;  // per template, during one size check
    std::vector<std::string> m_countingStack;             // templates being counted
    // Where each component being built was declared and, for one a template brought, where the
    // outermost placement of it stands; for messages about required references.
    struct Origin {
        std::string file, path, placedFile, placedPath;
    };
    std::map<const Component*, Origin> m_origins;
    bool m_stagingScene = false;
    // The template depth of the file being staged: its objects are checked against the world's
    // bound where they finally stand (those of a template it places, at the placement).
    int m_boundsDepth = -1;
};

}  // namespace rb
