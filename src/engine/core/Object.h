// Base of everything that lives in a scene: carries the life token that weak handles watch.
#pragma once

#include "engine/core/LifeToken.h"

namespace engine {

class Object {
  public:
    Object() = default;
    virtual ~Object() { Expire(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment the object is destroyed (deferred destroys count once processed).
    bool IsDestroyed() const { return destroyed_; }
    // The token a new weak handle shares, made on first use; null once destroyed.
    LifeToken* Life() const {
        if (!life_ && !destroyed_) life_ = LifeToken::Make();
        return life_;
    }

  protected:
    friend class World;
    // Every Ref to this object reads empty from now on.
    void Expire() {
        destroyed_ = true;
        if (!life_) return;
        life_->alive = false;
        life_->Drop();
        life_ = nullptr;
    }

  private:
    mutable LifeToken* life_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace engine
