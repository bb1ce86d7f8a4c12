#include "game/enemies/projectiles/RaycastShoot.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/AttackDino.h"

namespace {

// Finds one operation by name while a component reflects itself.
class OperationFinder : public engine::NullFieldVisitor {
public:
    explicit OperationFinder(const char* wanted) : m_wanted(wanted) {}
    using engine::NullFieldVisitor::operation;
    void operation(const char* name, std::function<void()> op) override {
        if (m_wanted == name) plain = std::move(op);
    }
    void operation(const char* name, std::function<void(double)> op) override {
        if (m_wanted == name) withNumber = std::move(op);
    }
    std::function<void()> plain;
    std::function<void(double)> withNumber;

private:
    std::string_view m_wanted;
};

}  // namespace

bool callOperationOn(engine::GameObject& object, std::string_view typeName, const char* operation,
                     const double* argument) {
    for (const auto& c : object.components()) {
        if (c->typeName() != typeName || c->isDestroyPending()) continue;
        OperationFinder finder(operation);
        c->reflect(finder);
        if (argument && finder.withNumber) {
            finder.withNumber(*argument);
            return true;
        }
        if (!argument && finder.plain) {
            finder.plain();
            return true;
        }
        return false;
    }
    return false;
}

void RaycastShoot::update() {
    const Dino_Obj* model = Dino_Obj::_instance;
    if (model && model->TargetPoint) transform().lookAt(model->TargetPoint->transform().position());
}

void RaycastShoot::Shoot_Ray() {
    engine::logInfo("bullets", "--- Shooting Ray");
    if (FireeEffect) FireeEffect->play();
    hit = engine::RaycastHit{};
    hitObject = nullptr;
    if (!engine::Physics::raycast(transform().position(), transform().forward(), kRange, hit,
                                  static_cast<std::uint32_t>(RayLayerMask))) {
        return;
    }
    hitObject = hit.gameObject;
    if (!hit.gameObject || hit.gameObject->tag().find("Animal") == std::string::npos) return;
    if (auto* rival = hit.gameObject->getComponentInParent<AttackDino>()) rival->ApplyDamage(kDamage);
}

void RaycastShoot::Stop_Ray() {
    if (FireeEffect) FireeEffect->stop();
}

void RaycastShoot::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("FireeEffect", FireeEffect);
    v.field("hit", hitObject);
    v.field("RayLayerMask", RayLayerMask);
    v.operation("Shoot_Ray", [this] { Shoot_Ray(); });
    v.operation("Stop_Ray", [this] { Stop_Ray(); });
}
