// Moves a plain crowd figure by the clip its animator plays, until the figures have limbs of
// their own: the applause clips sway it, the celebrations make it hop, idle leaves it still.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace scenes {

class CrowdCheer : public engine::Component {
  public:
    void Awake() override;
    void Update() override;

    // The clips a crowd figure holds, with their lengths in seconds.
    static void AddClips(engine::SceneObject* figure);

  private:
    engine::Vector3 rest_;
};

}  // namespace scenes
