// The loading scene's progress bar: fills over the scene's wait in game time, so it is full
// when the menu loads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class LoadingProgress : public engine::Component {
  public:
    float Seconds = 7;  // the loading scene's wait before the menu
    engine::Ref<engine::Image> Bar;

    void Start() override;
    void Update() override;

  private:
    double startedAt_ = 0;
};
