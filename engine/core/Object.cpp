/*
 * Ties each object to its weak references through a link made on demand and cleared on
 * destruction.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() = default;

Object::~Object() {
    if (m_link) m_link->target = nullptr;
}

// Leaves m_link empty, so existing Refs stay with the source.
Object::Object(const Object&) : Object() {}

const std::shared_ptr<ObjectLink>& Object::link() const {
    if (!m_link) m_link = std::make_shared<ObjectLink>(ObjectLink{const_cast<Object*>(this)});
    return m_link;
}

Object& Object::operator=(const Object&) { return *this; }

RefCopyWatch*& RefCopyWatch::current() {
    thread_local RefCopyWatch* watch = nullptr;
    return watch;
}

}  // namespace engine
