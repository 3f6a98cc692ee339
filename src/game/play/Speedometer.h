// The speed of the player's bus on a dial (km/h) with the gear in use (D, N or R), beside the
// gear selector.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/VectorPictureSource.h"

class Speedometer : public engine::Component, public engine::VectorPictureSource {
  public:
    static constexpr float kDialKmh = 120;  // the dial's end

    engine::Ref<engine::Text> SpeedText;
    engine::Ref<engine::Text> GearText;

    // "D" for a forward gear, "N" in neutral, "R" in reverse.
    static std::string GearLetter(int gear, bool neutral);
    float Kmh() const { return kmh_; }

    void Update() override;
    bool DrawPicture(engine::VectorPicture& out) const override;

  private:
    float kmh_ = 0;
};
