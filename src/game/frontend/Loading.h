// The loading scene's controller: the big banner from the third second, the menu after seven.
#pragma once

#include "engine/core/Component.h"

class Loading : public engine::Component {
  public:
    void Start() override;

  private:
    engine::Co LoadingMain();
};
