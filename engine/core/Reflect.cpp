#include "engine/core/Reflect.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, StaticsReflector>& staticsTable() {
    static std::map<std::string, StaticsReflector> table;
    return table;
}

}  // namespace

void TypeRegistry::registerStatics(const std::string& typeName, StaticsReflector reflector) {
    staticsTable()[typeName] = reflector;
}

StaticsReflector TypeRegistry::statics(const std::string& typeName) {
    auto it = staticsTable().find(typeName);
    return it == staticsTable().end() ? nullptr : it->second;
}

}  // namespace engine
