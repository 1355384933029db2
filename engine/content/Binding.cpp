/*
 * Reads a call authored in JSON and makes it callable. Read checks the keys, finds the component
 * type and its operation and binds the arguments at once, but looks up the target object only in a
 * deferred step. Invoke later runs the stored call on that component.
 */
#include "engine/content/Binding.h"

#include "engine/content/ContentLoader.h"

namespace rb {

bool Binding::Invoke() const {
    Component* c = target.Get();
    // The object must be active; the component's own enabled flag is not tested here.
    if (!c || !m_call || !c->gameObject().activeInHierarchy()) return false;
    m_call(*c);
    return true;
}

void FieldCodec<Binding>::Read(const nlohmann::json& j, Binding& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    // Without this check a misspelt "args" would pass as a call without arguments.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "args")
            return ctx.Error("unknown key \"" + it.key() +
                             "\" in a binding (keys: target, component, operation, args)");
    if (!j.contains("target") || !j["target"].is_string())
        return ctx.Error("a binding needs \"target\": an object path");
    if (!j.contains("component") || !j["component"].is_string())
        return ctx.Error("a binding needs \"component\": a component type");
    if (!j.contains("operation") || !j["operation"].is_string())
        return ctx.Error("a binding needs \"operation\": an operation name");
    const std::string typeName = j["component"].get<std::string>();
    const std::string opName = j["operation"].get<std::string>();
    const auto* type = ctx.loader().registries().components.Find(typeName);
    if (!type) return ctx.Error("unknown component type \"" + typeName + "\" in a binding");
    const auto* op = type->FindOperation(opName);
    if (!op) {
        std::string known;
        for (const auto& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
        return ctx.Error("\"" + typeName + "\" has no operation \"" + opName + "\"" +
                         (known.empty() ? "" : " (operations: " + known + ")"));
    }
    const nlohmann::json args = j.contains("args") ? j["args"] : nlohmann::json::array();
    auto call = op->bind(args, ctx);
    // An empty function means the arguments were refused; `out` is still untouched at this point.
    if (!call) return;
    out.m_call = std::move(call);
    out.m_description = j["target"].get<std::string>() + "." + typeName + "." + opName;
    // The target may be built later than this binding, so its path is resolved afterwards. `out`
    // is captured by reference and must stay in place until the deferred steps have run.
    ctx.Defer([&out, type, p = j["target"].get<std::string>()](LoadContext& c) {
        GameObject* o = c.ResolveObject(p);
        if (!o) return c.Error("no object at path \"" + p + "\"");
        for (const auto& comp : o->components())
            if (type->isInstance(*comp)) {
                // With several components of the type on the object, the first is taken.
                out.target = comp.get();
                return;
            }
        c.Error("the object at \"" + p + "\" has no " + type->name + " component");
    });
}

}  // namespace rb
