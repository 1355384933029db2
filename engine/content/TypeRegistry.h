// The one place where a type declares its authored fields and its bindable operations. The
// loader, the validator and the debug tools all read these declarations.
//
//   registry.Register<GameManager>("GameManager")
//       .Field("LastLevelIndex", &GameManager::LastLevelIndex)
//       .Field("Menu", &GameManager::Menu).Required()   // a reference content must set
//       .Operation("StartGame", &GameManager::StartGame)
//       .Operation("LoadNextLevel", &GameManager::LoadNextLevel);
//
// One registry serves one base class: components, settings assets, feedbacks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/Binding.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Assert.h"

namespace rb {

class Feedback;

template <class Base>
struct FieldInfo {
    std::string name;
    std::string kind;  // what the value must be, for messages and tools
    std::function<void(Base&, const nlohmann::json&, LoadContext&)> read;
    const std::type_info* type = nullptr;  // the C++ type of the field
    std::function<void*(Base&)> address;   // the field inside an instance
    // For references (objects, components, assets, templates): whether one is set. A required
    // reference left unset refuses the file that builds the instance.
    std::function<bool(Base&)> isSet;
    bool required = false;

    // The field of `obj` when it is of type F, else nullptr.
    template <class F>
    F* Get(Base& obj) const {
        return type && *type == typeid(F) ? static_cast<F*>(address(obj)) : nullptr;
    }
};

template <class Base>
struct OperationInfo {
    std::string name;
    std::size_t arity = 0;
    // Reads the arguments now (reporting bad ones) and returns the call to make later.
    std::function<std::function<void(Base&)>(const nlohmann::json& args, LoadContext&)> bind;
};

template <class Base>
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Base>()> create;
    std::vector<FieldInfo<Base>> fields;
    std::vector<OperationInfo<Base>> operations;
    std::function<bool(const Base&)> isInstance;  // exactly this type
    bool hasRequired = false;                     // a field is Required()

    const FieldInfo<Base>* FindField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationInfo<Base>* FindOperation(std::string_view n) const {
        for (const auto& o : operations)
            if (o.name == n) return &o;
        return nullptr;
    }
};

namespace detail {
template <class F>
struct IsReference : std::false_type {};
template <class O>
struct IsReference<Ref<O>> : std::true_type {};
template <class O>
struct IsReference<std::shared_ptr<const O>> : std::true_type {};
}  // namespace detail

template <class T, class Base>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo<Base>& info) : m_info(info) {}

    template <class F, class Owner>
    TypeBuilder& Field(std::string name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        m_info.fields.push_back({std::move(name), FieldCodec<F>::name,
                                 [member](Base& obj, const nlohmann::json& j, LoadContext& ctx) {
                                     FieldCodec<F>::Read(j, static_cast<T&>(obj).*member, ctx);
                                 },
                                 &typeid(F),
                                 [member](Base& obj) -> void* { return &(static_cast<T&>(obj).*member); }});
        if constexpr (detail::IsReference<F>::value)
            m_info.fields.back().isSet = [member](Base& obj) {
                return static_cast<bool>(static_cast<T&>(obj).*member);
            };
        return *this;
    }

    // Marks the field declared last as required: a reference that content must set.
    TypeBuilder& Required() {
        RB_CHECK_OR(!m_info.fields.empty() && m_info.fields.back().isSet, *this,
                    "Required() follows the declaration of a reference field");
        m_info.fields.back().required = true;
        m_info.hasRequired = true;
        return *this;
    }

    // An operation bindable from content; a result it returns is ignored by the binding.
    template <class R, class Owner, class... Args>
    TypeBuilder& Operation(std::string name, R (Owner::*fn)(Args...)) {
        return AddOperation<Owner, Args...>(std::move(name), fn);
    }
    template <class R, class Owner, class... Args>
    TypeBuilder& Operation(std::string name, R (Owner::*fn)(Args...) const) {
        return AddOperation<Owner, Args...>(std::move(name), fn);
    }

  private:
    template <class Owner, class... Args, class Fn>
    TypeBuilder& AddOperation(std::string name, Fn fn) {
        static_assert(std::is_base_of_v<Owner, T>);
        OperationInfo<Base> op;
        op.name = name;
        op.arity = sizeof...(Args);
        op.bind = [fn, name](const nlohmann::json& args, LoadContext& ctx) -> std::function<void(Base&)> {
            if (!args.is_array() || args.size() != sizeof...(Args)) {
                ctx.Error("operation \"" + name + "\" takes " + std::to_string(sizeof...(Args)) +
                          " argument(s), got " +
                          (args.is_array() ? std::to_string(args.size()) : DescribeJson(args)));
                return {};
            }
            auto values = std::make_shared<std::tuple<std::decay_t<Args>...>>();
            ReadArgs(args, *values, ctx, std::index_sequence_for<Args...>{});
            return [fn, values](Base& obj) {
                std::apply([&](auto&... a) { static_cast<void>((static_cast<T&>(obj).*fn)(a...)); }, *values);
            };
        };
        m_info.operations.push_back(std::move(op));
        return *this;
    }

    template <class Tuple, std::size_t... I>
    static void ReadArgs(const nlohmann::json& args, Tuple& t, LoadContext& ctx, std::index_sequence<I...>) {
        const auto at = ctx.At("args");
        (ReadArg<I>(args[I], std::get<I>(t), ctx), ...);
    }
    template <std::size_t I, class A>
    static void ReadArg(const nlohmann::json& arg, A& out, LoadContext& ctx) {
        const auto at = ctx.At(I);
        FieldCodec<A>::Read(arg, out, ctx);
    }
    TypeInfo<Base>& m_info;
};

template <class Base>
class TypeRegistry {
  public:
    template <class T>
    TypeBuilder<T, Base> Register(std::string name) {
        auto info = std::make_unique<TypeInfo<Base>>();
        info->name = name;
        info->create = [] { return std::make_unique<T>(); };
        info->isInstance = [](const Base& b) { return typeid(b) == typeid(T); };
        TypeInfo<Base>& ref = *info;
        // Declared again: the new declaration replaces the old one everywhere.
        if (const auto old = m_types.find(name); old != m_types.end()) std::erase(m_order, old->second.get());
        m_types[name] = std::move(info);
        m_order.push_back(&ref);
        m_byClass.clear();
        return TypeBuilder<T, Base>(ref);
    }
    const TypeInfo<Base>* Find(std::string_view name) const {
        const auto it = m_types.find(name);
        return it == m_types.end() ? nullptr : it->second.get();
    }
    // The registered type of an instance (for bindings and tools); nullptr if not registered.
    // The first declaration in order that is exactly the instance's class, remembered per class.
    const TypeInfo<Base>* TypeOf(const Base& obj) const {
        const std::type_index cls(typeid(obj));
        const std::lock_guard lock(m_byClassGuard);  // the content check reads on several threads
        if (const auto it = m_byClass.find(cls); it != m_byClass.end()) return it->second;
        const TypeInfo<Base>* found = nullptr;
        for (const auto* t : m_order)
            if (t->isInstance(obj)) {
                found = t;
                break;
            }
        m_byClass.emplace(cls, found);
        return found;
    }
    const std::vector<const TypeInfo<Base>*>& all() const { return m_order; }

  private:
    std::map<std::string, std::unique_ptr<TypeInfo<Base>>, std::less<>> m_types;
    std::vector<const TypeInfo<Base>*> m_order;
    mutable std::unordered_map<std::type_index, const TypeInfo<Base>*> m_byClass;
    mutable std::mutex m_byClassGuard;
};

using ComponentRegistry = TypeRegistry<Component>;
using AssetRegistry = TypeRegistry<Asset>;

// Reads every key of `fields` into `obj`, naming unknown keys; `skip` lists keys the caller owns.
template <class Base>
void ReadFields(const TypeInfo<Base>& type, Base& obj, const nlohmann::json& fields, LoadContext& ctx,
                std::initializer_list<std::string_view> skip = {}) {
    if (!fields.is_object()) return ctx.Error("expected an object of fields, got " + DescribeJson(fields));
    // Fields that need their owner (feedback lists) learn it from the context.
    Component* owner = nullptr;
    if constexpr (std::is_base_of_v<Component, Base>) owner = &obj;
    const LoadContext::OwnerScope reading(ctx, owner, type.name);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        bool skipped = false;
        for (auto s : skip) skipped = skipped || it.key() == s;
        if (skipped) continue;
        const auto at = ctx.At(it.key());
        if (const auto* f = type.FindField(it.key())) {
            f->read(obj, it.value(), ctx);
        } else {
            std::string known;
            for (const auto& k : type.fields) known += (known.empty() ? "" : ", ") + k.name;
            ctx.Error("unknown field \"" + it.key() + "\" of " + type.name +
                      (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
    }
}

// The registries the loader uses; filled once at start-up by the engine and the game.
struct Registries {
    ComponentRegistry components;
    AssetRegistry assets;
    TypeRegistry<Feedback> feedbacks;  // items of feedback lists
};

}  // namespace rb
