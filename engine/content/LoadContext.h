// What a field reader sees while content is being built: where it is (file and JSON path) for
// error messages, and the services that turn paths into objects, assets and templates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb {

class Component;
class GameObject;
class Prefab;
class Asset;
class ContentLoader;

struct ContentError {
    std::string file;      // relative to the content folder
    std::string jsonPath;  // JSON pointer into the file, "/objects/2/components/0/speed"
    std::string reason;
    // The named file itself could not be opened (its path, not its text): the one that named it
    // is the place to mend.
    bool unopened = false;
    std::string Format() const { return file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + reason; }
};

class LoadContext {
  public:
    LoadContext(ContentLoader& loader, std::string file) : m_loader(loader), m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    std::string path() const;
    // A JSON path segment for the life of the scope: `const auto at = ctx.At("components");`.
    class [[nodiscard]] Scope {
      public:
        Scope(LoadContext& ctx, std::string segment) : m_ctx(ctx) { m_ctx.Push(std::move(segment)); }
        ~Scope() { m_ctx.Pop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        LoadContext& m_ctx;
    };
    Scope At(std::string segment) { return Scope(*this, std::move(segment)); }
    Scope At(std::size_t index) { return Scope(*this, std::to_string(index)); }
    // Paired path segments; prefer a Scope, which cannot miss its Pop.
    void Push(std::string segment) { m_path.push_back(std::move(segment)); }
    void Push(std::size_t index) { m_path.push_back(std::to_string(index)); }
    void Pop() { m_path.pop_back(); }

    // The component whose fields are being read, for the life of the scope (a null component
    // leaves the outer one in place).
    class [[nodiscard]] OwnerScope {
      public:
        OwnerScope(LoadContext& ctx, Component* component, const std::string& typeName);
        ~OwnerScope();
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;

      private:
        LoadContext& m_ctx;
        bool m_set = false;
        Component* m_previous = nullptr;
        const std::string* m_previousType = nullptr;
        std::size_t m_previousDepth = 0;
    };
    // When the value being read is directly a field of a component: that component; its
    // registered type name and the field's name go with it. Otherwise nullptr.
    Component* fieldOwner() const;
    const std::string& fieldOwnerType() const;
    const std::string& fieldName() const;

    // Records an error at the current path; the first error is the one reported.
    void Error(std::string reason);
    // Records an error at a child of the current path.
    void ErrorAt(std::string segment, std::string reason) {
        const Scope at(*this, std::move(segment));
        Error(std::move(reason));
    }
    bool failed() const { return !m_errors.empty(); }
    const std::vector<ContentError>& errors() const { return m_errors; }

    // Work that needs every object of the file to exist (references); run after building.
    void Defer(std::function<void(LoadContext&)> fn);
    void RunDeferred();

    // Finds an object by its path in the file being built ("Ball/Body"; "." is a template's root).
    GameObject* ResolveObject(const std::string& path) const;
    void SetRoots(std::vector<GameObject*> roots, bool isTemplate) {
        m_roots = std::move(roots);
        m_isTemplate = isTemplate;
    }

    std::shared_ptr<const Asset> LoadAsset(const std::string& path, const std::string& expectedType);
    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);
    ContentLoader& loader() { return m_loader; }

  private:
    struct Deferred {
        std::vector<std::string> path;
        std::function<void(LoadContext&)> fn;
    };
    ContentLoader& m_loader;
    std::string m_file;
    std::vector<std::string> m_path;
    std::vector<ContentError> m_errors;
    std::vector<Deferred> m_deferred;
    std::vector<GameObject*> m_roots;
    bool m_isTemplate = false;
    Component* m_owner = nullptr;  // the component whose fields are being read
    const std::string* m_ownerType = nullptr;
    std::size_t m_ownerDepth = 0;  // path length at the component
};

// Describes a JSON value's kind for messages: "a string", "an array", ...
std::string DescribeJson(const nlohmann::json& j);

}  // namespace rb
