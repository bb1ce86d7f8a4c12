#pragma once
// Console addressing of component fields and operations:
//   Type.member          the first live instance (scene order), or the static when it is static
//   Type[N].member       the N-th live instance, 0-based
//   Object/Type.member   the instance on the object named Object
#include "engine/console/Console.h"

#include <string>
#include <vector>

namespace engine {

class Component;

class FieldAccess {
public:
    // Live (not destroyed) components of a type, active scene first, then the survivors.
    static std::vector<Component*> instancesOf(const std::string& typeName);
    // How many live instances a type has; an error naming close types for a type nobody declared.
    static CommandResult count(const std::string& typeName);
    static CommandResult get(const std::string& address);
    static CommandResult set(const std::string& address, const std::string& value);
    static CommandResult call(const std::string& address, const std::string& argument, bool hasArgument);
};

}  // namespace engine
