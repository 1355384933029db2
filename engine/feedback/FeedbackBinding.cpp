/*
 * Turns a feedback call written in content into a callable bound to one item of a feedback list,
 * and runs it on demand. Read checks the shape of the JSON at once but defers finding the item and
 * binding its operation, because the reference may name an object that is loaded later. Invoke
 * then needs both a live item and a bound call.
 */
#include "engine/feedback/FeedbackBinding.h"

#include "engine/content/ContentLoader.h"

namespace rb {

bool FeedbackBinding::Invoke() const {
    Feedback* f = item.Get();
    if (!f || !call) return false;
    call(*f);
    return true;
}

void FieldCodec<FeedbackBinding>::Read(const nlohmann::json& j, FeedbackBinding& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Error(std::string("expected ") + name + ", got " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "item" && it.key() != "operation" && it.key() != "args")
            return ctx.Error("unknown key \"" + it.key() +
                             "\" in a feedback call (keys: item, operation, args)");
    if (!j.contains("item") || !j["item"].is_string())
        return ctx.Error("a feedback call needs \"item\": \"objectPath#ListField/index\"");
    if (!j.contains("operation") || !j["operation"].is_string())
        return ctx.Error("a feedback call needs \"operation\": an operation name");
    const nlohmann::json args = j.contains("args") ? j["args"] : nlohmann::json::array();
    // The strings and arguments are copied for the later step, but out is captured by reference,
    // so the binding must stay at the same address until the deferred steps have run.
    ctx.Defer([&out, ref = j["item"].get<std::string>(), op = j["operation"].get<std::string>(),
               args](LoadContext& c) {
        std::string error;
        Feedback* f = detail::ResolveFeedbackReference(
            c, ref, [](const Feedback&) { return true; }, error);
        if (!f) return c.Error(error);
        const auto* type = c.loader().registries().feedbacks.TypeOf(*f);
        if (!type) return c.Error("the item at \"" + ref + "\" is of no registered feedback type");
        const auto* operation = type->FindOperation(op);
        if (!operation) {
            std::string known;
            for (const auto& o : type->operations) known += (known.empty() ? "" : ", ") + o.name;
            return c.Error("\"" + type->name + "\" has no operation \"" + op + "\"" +
                           (known.empty() ? " (it has none)" : " (operations: " + known + ")"));
        }
        auto call = operation->bind(args, c);
        if (!call) return;
        // The fields are filled only after every check has passed, so a failed lookup leaves
        // IsSet() as it was.
        out.item = f;
        out.call = std::move(call);
        out.description = ref + "." + op;
    });
}

}  // namespace rb
