// Makes the button it sits on open the privacy policy, in any scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class PrivacyHandler : public engine::Component {
  public:
    void Start() override;

    engine::Ref<engine::Button> PrivacyPolicyBtn;
};
