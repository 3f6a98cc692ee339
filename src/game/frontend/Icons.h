// The game's small pictures for buttons and tabs, drawn as lines and markers by code. An icon
// fills the element it sits on; it is made for a square element.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/VectorPicture.h"
#include "engine/ui/VectorPictureSource.h"

enum class Icon {
    Engine,
    Headlights,
    LeftIndicator,
    RightIndicator,
    Hazard,
    GearDown,
    Neutral,
    GearUp,
    Abs,
    Esp,
    Tcs,
    SteeringHelp,
    QualityLow,
    QualityMedium,
    QualityHigh,
    SlowMotion,
    Record,
    Replay,
    Pause,
    Camera,
    Horn,
    Play,
    Settings,
    Shop,
    Coins,
    Bus,
    Offers,
    MoreGames,
    Star,
    Privacy,
    Exit,
    Lock,
    Back,
    Fold,
};

// The picture of `icon` in `color`, in the element's 0..1 space.
engine::VectorPicture IconPicture(Icon icon, engine::Color color);

// Shows an icon on its element.
class IconImage : public engine::Component, public engine::VectorPictureSource {
  public:
    Icon icon = Icon::Play;
    engine::Color color{0.1f, 0.1f, 0.12f, 1};

    bool DrawPicture(engine::VectorPicture& out) const override;
};
