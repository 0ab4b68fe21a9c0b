#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/object/data_node.h"
#include "platform/object/enum_range.h"
#include "platform/object/load_context.h"
#include "platform/object/ref.h"

namespace platform {

class Component;
class GameObject;
class Transform;

// The optional argument of an operation called by name (scene-bound events, messages).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const DataNode& value, LoadContext& context)> read;
};

struct MethodInfo {
    std::string name;
    std::function<void(void* object, const MethodArg& arg)> call;
};

// The per-frame hooks a component type may override. The frame loop passes by components and
// objects without the hook it runs: they would only call the empty default, and reaching each of
// them costs a trip to memory once a level holds many objects.
enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
inline constexpr std::uint8_t kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;

// Taking a hook of a type that does not override it names Component's own.
template <class T>
constexpr std::uint8_t frameHooksOf() {
    using Default = void (Component::*)();
    std::uint8_t hooks = 0;
    if (!std::is_same_v<decltype(&T::onFixedUpdate), Default>) hooks |= kFixedUpdateHook;
    if (!std::is_same_v<decltype(&T::onUpdate), Default>) hooks |= kUpdateHook;
    if (!std::is_same_v<decltype(&T::onLateUpdate), Default>) hooks |= kLateUpdateHook;
    return hooks;
}

// What the engine knows of a component or record type: its name, how to make one, the fields a
// file may set and the operations callable by name.
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for plain records
    std::uint8_t frameHooks = kAllFrameHooks;            // of what `create` makes
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MethodInfo> methods;

    const FieldInfo* field(std::string_view fieldName) const;
    const MethodInfo* method(std::string_view methodName) const;
    // Sets every field named in an object node; unknown names are reported, not fatal.
    void readFields(void* object, const DataNode& fieldsNode, LoadContext& context) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
  public:
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static TypeInfo& add(std::type_index type, std::string name);

    // The type's description, built from its Reflect block on first use.
    template <class T>
    static const TypeInfo& of();
};

// Reads one field value of type T from a file node. Specialised per supported type.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
concept Reflected = requires(TypeBuilder<T>& builder) {
    T::Reflect(builder);
};

template <class T>
concept SelfReading = requires(const DataNode& node, T& value, LoadContext& context) {
    T::readField(node, value, context);
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Members of a base class may be listed too, so a family of components shares one block.
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& field(std::string name, M Owner::*member) {
        info_.fields.push_back(
            {name, [member](void* object, const DataNode& value, LoadContext& context) {
                 FieldCodec<M>::read(value, static_cast<T*>(object)->*member, context);
             }});
        return *this;
    }

    template <class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& method(std::string name,
                                                             void (Owner::*fn)()) {
        info_.methods[name] = {
            name, [fn](void* object, const MethodArg&) { (static_cast<T*>(object)->*fn)(); }};
        return *this;
    }

    template <class A, class Owner>
    requires std::is_base_of_v<Owner, T> TypeBuilder& method(std::string name,
                                                             void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.methods[name] = {name, [fn](void* object, const MethodArg& arg) {
                                   (static_cast<T*>(object)->*fn)(convert<Arg>(arg));
                               }};
        return *this;
    }

  private:
    template <class Arg>
    static Arg convert(const MethodArg& arg) {
        if (const Arg* exact = std::get_if<Arg>(&arg)) return *exact;
        if constexpr (std::is_arithmetic_v<Arg>) {
            if (const int* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
            if (const float* f = std::get_if<float>(&arg)) return static_cast<Arg>(*f);
            if (const bool* b = std::get_if<bool>(&arg)) return static_cast<Arg>(*b);
        }
        return Arg{};
    }

    TypeInfo& info_;
};

std::string demangledName(const std::type_info& type);

template <class T>
const TypeInfo& TypeRegistry::of() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        if (const TypeInfo* known = find(std::type_index(typeid(T)))) return *known;
        TypeInfo& added = add(std::type_index(typeid(T)), demangledName(typeid(T)));
        if constexpr (Reflected<T>) {
            TypeBuilder<T> builder(added);
            T::Reflect(builder);
        }
        return added;
    }();
    return info;
}

// Registers a component type under its name so scene files can create it.
template <class T>
bool registerComponent(std::string name) {
    TypeInfo& info = TypeRegistry::add(std::type_index(typeid(T)), std::move(name));
    info.create = [] { return std::make_unique<T>(); };
    info.frameHooks = frameHooksOf<T>();
    const bool alreadyReflected = !info.fields.empty() || !info.methods.empty();
    if constexpr (Reflected<T>) {
        if (alreadyReflected) return true;
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return true;
}

#define REGISTER_COMPONENT(Type)                           \
    [[maybe_unused]] static const bool Type##_registered = \
        ::platform::registerComponent<Type>(#Type)

// ---- field codecs ----

void reportFieldType(const DataNode& node, LoadContext& context, std::string_view expected);

template <>
struct FieldCodec<bool> {
    static void read(const DataNode& node, bool& value, LoadContext& context) {
        if (node.isBool() || node.isNumber())
            value = node.asBool();
        else
            reportFieldType(node, context, "a boolean");
    }
};

// A number a field of type T can hold, or why not. Converting a value the type cannot represent
// is undefined behaviour, so nothing out of range or non-finite gets as far as the cast.
template <class T>
bool numberFits(double number, std::string& why) {
    if (!std::isfinite(number)) {
        why = "expected a finite number";
        return false;
    }
    if constexpr (std::is_integral_v<T>) {
        // Whole values in [lowest, max], truncated toward zero: the bounds are powers of two,
        // so they are exact as doubles.
        const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double below = std::is_signed_v<T> ? -above - 1.0 : -1.0;
        if (number > below && number < above) return true;
        why = "expected a whole number from " + std::to_string(std::numeric_limits<T>::lowest()) +
              " to " + std::to_string(std::numeric_limits<T>::max());
        return false;
    } else {
        if (std::fabs(number) <= static_cast<double>(std::numeric_limits<T>::max())) return true;
        why = "expected a number of at most " +
              std::to_string(static_cast<double>(std::numeric_limits<T>::max())) + " in size";
        return false;
    }
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const DataNode& node, T& value, LoadContext& context) {
        if (!node.isNumber()) {
            reportFieldType(node, context, "a number");
            return;
        }
        std::string why;
        if (numberFits<T>(node.asNumber(), why))
            value = static_cast<T>(node.asNumber());
        else
            context.error(node, why + ", found " + node.dump());
    }
};

// Enumerations are written as their integer values; one outside the declared range is refused.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const DataNode& node, T& value, LoadContext& context) {
        using Underlying = std::underlying_type_t<T>;
        const double first = static_cast<double>(static_cast<Underlying>(EnumRange<T>::first));
        const double last = static_cast<double>(static_cast<Underlying>(EnumRange<T>::last));
        const double number = node.asNumber();
        if (!node.isNumber() || number != std::trunc(number) || number < first || number > last) {
            context.error(node, "expected one of the whole numbers " +
                                    std::to_string(static_cast<long long>(first)) + " to " +
                                    std::to_string(static_cast<long long>(last)) + ", found " +
                                    node.dump());
            return;
        }
        value = static_cast<T>(static_cast<Underlying>(number));
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const DataNode& node, std::string& value, LoadContext& context) {
        if (node.isString())
            value = node.asString();
        else
            reportFieldType(node, context, "a text");
    }
};

template <int N>
bool readFloats(const DataNode& node, float* out, LoadContext& context) {
    if (!node.isArray() || node.size() != N) {
        reportFieldType(node, context, "an array of " + std::to_string(N) + " numbers");
        return false;
    }
    std::string why;
    for (int i = 0; i < N; ++i) {
        if (!node.at(i).isNumber()) {
            reportFieldType(node.at(i), context, "a number");
            return false;
        }
        if (!numberFits<float>(node.at(i).asNumber(), why)) {
            context.error(node.at(i), why + ", found " + node.at(i).dump());
            return false;
        }
    }
    for (int i = 0; i < N; ++i)
        out[i] = static_cast<float>(node.at(i).asNumber());
    return true;
}

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static void read(const DataNode& node, glm::vec<N, float, glm::defaultp>& value,
                     LoadContext& context) {
        float parts[N];
        if (readFloats<N>(node, parts, context))
            for (int i = 0; i < N; ++i)
                value[i] = parts[i];
    }
};

// Rotations are written as Euler angles in degrees, as the transforms of a file are.
template <>
struct FieldCodec<glm::quat> {
    static void read(const DataNode& node, glm::quat& value, LoadContext& context);
};

// References name an object of the file; a component reference takes that object's first
// component of the referenced type.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(const DataNode& node, Ref<T>& value, LoadContext& context) {
        if (node.isNull()) {
            value = nullptr;
            return;
        }
        if (!node.isString()) {
            reportFieldType(node, context, "an object id");
            return;
        }
        Ref<T>* slot = &value;
        context.defer([slot, node, &context] {
            GameObject* target = context.resolve(node.asString());
            if (!target) {
                if (context.skipAbsentKept(node, node.asString())) return;
                context.error(node, "no object with id '" + node.asString() + "'");
                return;
            }
            T* resolved = pick(*target);
            if (!resolved) {
                context.error(
                    node, "object '" + node.asString() + "' has no " + TypeRegistry::of<T>().name);
                return;
            }
            *slot = resolved;
        });
    }

    static T* pick(GameObject& target);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const DataNode& node, std::vector<T>& value, LoadContext& context) {
        if (!node.isArray()) {
            reportFieldType(node, context, "an array");
            return;
        }
        // Sized once: deferred reference steps hold element addresses.
        value.assign(node.size(), T{});
        for (std::size_t i = 0; i < node.size(); ++i)
            FieldCodec<T>::read(node.at(i), value[i], context);
    }
};

template <Reflected T>
struct FieldCodec<T> {
    static void read(const DataNode& node, T& value, LoadContext& context) {
        if (!node.isObject()) {
            reportFieldType(node, context, "an object");
            return;
        }
        TypeRegistry::of<T>().readFields(&value, node, context);
    }
};

template <SelfReading T>
requires(!Reflected<T>) struct FieldCodec<T> {
    static void read(const DataNode& node, T& value, LoadContext& context) {
        T::readField(node, value, context);
    }
};

}  // namespace platform
