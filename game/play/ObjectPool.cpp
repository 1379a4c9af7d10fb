#include "game/play/ObjectPool.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap {

LEAP_REGISTER(ObjectPool) {
  r.field("objectTemplate", &ObjectPool::objectTemplate);
  r.field("poolDepth", &ObjectPool::poolDepth);
  r.field("canGrow", &ObjectPool::canGrow);
}

GameObject* ObjectPool::makeCopy() {
  GameObject* o = Instantiate(objectTemplate, transform().position());
  if (!o) return nullptr;
  o->SetActive(false);
  pool.emplace_back(o);
  return o;
}

void ObjectPool::Awake() {
  if (!objectTemplate.valid()) {
    if (poolDepth > 0) logWarning("ObjectPool on '", gameObject().name(), "' has no template");
    return;
  }
  for (std::int32_t i = 0; i < poolDepth; ++i) makeCopy();
}

GameObject* ObjectPool::GetAvailableObject() {
  for (const Ref<GameObject>& o : pool)
    if (o && !o->activeInHierarchy()) return o.get();
  // Growing looks at every copy first, so a pool only grows when all of it is in use.
  if (canGrow && objectTemplate.valid()) return makeCopy();
  return nullptr;
}

}  // namespace leap
