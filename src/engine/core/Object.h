// Base of everything that lives in a scene: carries the life token that weak handles watch.
#pragma once

#include <memory>

#include "engine/core/Pool.h"

namespace engine {

class Object {
  public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment the object is destroyed (deferred destroys count once processed).
    bool IsDestroyed() const { return !life_; }
    const std::shared_ptr<const char>& LifeToken() const { return life_; }

  protected:
    friend class World;
    // Every Ref to this object reads empty from now on.
    void Expire() { life_.reset(); }

  private:
    std::shared_ptr<const char> life_ =
        std::allocate_shared<const char>(PoolAllocator<const char>{}, 0);
};

}  // namespace engine
