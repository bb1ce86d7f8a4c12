/*
 * Keeps two process-wide tables, component type names and statics reflectors, which the name
 * lookups consult together.
 */
#include "engine/core/Reflect.h"

#include <map>
#include <set>

namespace engine {
namespace {

// Built on the first call, so registration from another file's static initialiser finds it ready.
std::map<std::string, StaticsReflector>& staticsTable() {
    static std::map<std::string, StaticsReflector> table;
    return table;
}

std::set<std::string>& componentTypeTable() {
    static std::set<std::string> table;
    return table;
}

}  // namespace

bool TypeRegistry::registerComponentType(const char* typeName) {
    componentTypeTable().insert(typeName);
    return true;
}

std::vector<std::string> TypeRegistry::typeNames() {
    // Merging into a copied set lists a type found in both tables once, in sorted order.
    std::set<std::string> all = componentTypeTable();
    for (const auto& [name, reflector] : staticsTable()) all.insert(name);
    return {all.begin(), all.end()};
}

bool TypeRegistry::isKnownType(const std::string& typeName) {
    return componentTypeTable().count(typeName) != 0 || staticsTable().count(typeName) != 0;
}

void TypeRegistry::registerStatics(const std::string& typeName, StaticsReflector reflector) {
    // Registering a name again replaces its earlier reflector.
    staticsTable()[typeName] = reflector;
}

StaticsReflector TypeRegistry::statics(const std::string& typeName) {
    auto it = staticsTable().find(typeName);
    return it == staticsTable().end() ? nullptr : it->second;
}

}  // namespace engine
