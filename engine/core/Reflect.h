#pragma once
// Field and operation declarations that a component type makes once, in its `reflect` function.
// The same declarations serve the console (get/set/call by name) and instantiation (references
// into the copied tree are redirected to the copies).
#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Visits the fields and operations of one component (or the statics of one type).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // Plain value fields.
    virtual void field(const char* name, int& value) = 0;
    virtual void field(const char* name, float& value) = 0;
    virtual void field(const char* name, bool& value) = 0;
    virtual void field(const char* name, std::string& value) = 0;
    virtual void field(const char* name, glm::vec3& value) = 0;
    // A reference to an object or component (printed through Object::consoleValue).
    virtual void reference(const char* name, RefBase& ref) = 0;
    // A list of references: `count` entries reached through `at`.
    virtual void referenceList(const char* name, std::size_t count, const std::function<RefBase&(std::size_t)>& at) = 0;
    // A list or array of plain values: only its length is visible.
    virtual void listLength(const char* name, std::size_t length) = 0;
    // Operations callable from the console: no argument, one number or one string.
    virtual void operation(const char* name, std::function<void()> op) = 0;
    virtual void operation(const char* name, std::function<void(double)> op) = 0;
    virtual void operation(const char* name, std::function<void(const std::string&)> op) = 0;

    // Conveniences that pick the overload from the member's type.
    template <class T>
    void field(const char* name, Ref<T>& ref) {
        reference(name, ref);
    }
    template <class T>
    void field(const char* name, std::vector<Ref<T>>& refs) {
        referenceList(name, refs.size(), [&refs](std::size_t i) -> RefBase& { return refs[i]; });
    }
    template <class T, std::size_t N>
    void field(const char* name, Ref<T> (&refs)[N]) {
        referenceList(name, N, [&refs](std::size_t i) -> RefBase& { return refs[i]; });
    }
    template <class T>
    void field(const char* name, std::vector<T>& values) {
        listLength(name, values.size());
    }
    template <class T, std::size_t N>
    void field(const char* name, T (&)[N]) {
        listLength(name, N);
    }
    template <class T, std::size_t N>
    void field(const char* name, std::array<T, N>&) {
        listLength(name, N);
    }
    template <class T, std::size_t N>
    void field(const char* name, std::array<Ref<T>, N>& refs) {
        referenceList(name, N, [&refs](std::size_t i) -> RefBase& { return refs[i]; });
    }
    // An integer-valued enum shows and sets as its number.
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    void field(const char* name, E& value) {
        int asInt = static_cast<int>(value);
        field(name, asInt);
        value = static_cast<E>(asInt);
    }
    // A double is shown as a float field.
    void field(const char* name, double& value) {
        float asFloat = static_cast<float>(value);
        field(name, asFloat);
        value = asFloat;
    }
};

// A visitor that ignores everything: derive and override only what you need.
class NullFieldVisitor : public FieldVisitor {
public:
    using FieldVisitor::field;
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, glm::vec3&) override {}
    void reference(const char*, RefBase&) override {}
    void referenceList(const char*, std::size_t, const std::function<RefBase&(std::size_t)>&) override {}
    void listLength(const char*, std::size_t) override {}
    void operation(const char*, std::function<void()>) override {}
    void operation(const char*, std::function<void(double)>) override {}
    void operation(const char*, std::function<void(const std::string&)>) override {}
};

// Statics of a type that the console can reach as `Type.field`; registered once per type.
using StaticsReflector = void (*)(FieldVisitor&);

// A type's static instance pointer (`mee`, `myScript`, ...) among its statics, shown as a
// reference to the object; read only, since a set would change only the copy made here.
template <class T>
void reflectSingleton(FieldVisitor& v, const char* name, T* instance) {
    Ref<T> ref(instance);
    v.field(name, ref);
}

class TypeRegistry {
public:
    // Records a component type's console name (ENGINE_COMPONENT does it at start-up); true.
    static bool registerComponentType(const char* typeName);
    // Every component type and every type with statics, sorted.
    static std::vector<std::string> typeNames();
    static bool isKnownType(const std::string& typeName);
    // Registers the static fields/operations of a type under its console name.
    static void registerStatics(const std::string& typeName, StaticsReflector reflector);
    // The statics reflector of a type, or null.
    static StaticsReflector statics(const std::string& typeName);
};

}  // namespace engine
