#include "engine/core/Object.h"

namespace engine {

Object::Object() : m_link(std::make_shared<ObjectLink>()) { m_link->target = this; }

Object::~Object() { m_link->target = nullptr; }

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

RefCopyWatch*& RefCopyWatch::current() {
    thread_local RefCopyWatch* watch = nullptr;
    return watch;
}

}  // namespace engine
