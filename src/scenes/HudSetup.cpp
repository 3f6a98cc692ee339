/*
 * Builds screen rows by wrapping and nesting other rows. A wrapper takes a Row by value, chains a
 * callback that adds components to the finished object, and returns the Row. Label rows bind
 * themselves to fields of a component that a row above them adds, so they work only inside that
 * row: report lines under a Reporting panel, card lines under WithLevelContent. The gauge's frame
 * and label are the exception, as they are made directly on live objects.
 */
#include "scenes/HudSetup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tooltip.h"
#include "game/frontend/LevelCard.h"
#include "game/frontend/LoadingProgress.h"
#include "game/frontend/RouteMap.h"
#include "game/play/ControlLight.h"
#include "game/play/EndPanelReport.h"
#include "game/play/GaugeFrame.h"
#include "game/play/GaugeLabel.h"
#include "game/play/KeyBindings.h"
#include "game/play/Speedometer.h"
#include "game/play/StopFinder.h"
#include "scenes/GamePlayScene.h"

namespace scenes {

using engine::SceneObject;

namespace {

// The level Id of a card made by a repeated row: "Levels[4]" is level 5.
int CardLevelId(const SceneObject* card) {
    const std::string& name = card->Name();
    const size_t open = name.find('[');
    // A name without a bracket gives 0, which no row can have, since index 0 already maps to level
    // 1.
    if (open == std::string::npos) return 0;
    return std::atoi(name.c_str() + open + 1) + 1;
}

Row IconElement(Icon icon, Rect r, engine::Color color) {
    return Element("Icon", r).Then([icon, color](SceneObject* o) {
        auto* image = o->AddComponent<IconImage>();
        image->icon = icon;
        image->color = color;
    });
}

}  // namespace

Row WithIcon(Row button, Icon icon, std::string tip, float side, engine::Vector2 anchor,
             engine::Vector2 offset) {
    // The anchor is a fraction of the button's rectangle, while side and offset are in units.
    Rect r = At(anchor.x, anchor.y, side, side, offset.x, offset.y);
    return std::move(button)
        .Then([tip](SceneObject* o) {
            if (!tip.empty()) o->AddComponent<engine::Tooltip>()->text = tip;
        })
        .Holding({IconElement(icon, r, {0.1f, 0.1f, 0.12f, 1})});
}

Row WithLeadingIcon(Row button, Icon icon, std::string tip) {
    // The height is read before the row is moved from below.
    const float h = button.rect.size.y;
    const float side = h * 0.7f;
    // The icon's centre sits 0.55 of the height from the left edge. A button 60 high gets an icon
    // of 42 centred at 33, so it spans 12 to 54.
    return WithIcon(std::move(button), icon, std::move(tip), side, {0, 0.5f}, {h * 0.55f, 0})
        .Then([side](SceneObject* o) {
            // A button without a "Text" child keeps its layout. Otherwise the label moves by 0.45
            // of the icon's side, about 19 units for an icon of 42.
            if (SceneObject* label = o->FindChild("Text"))
                if (auto* r = label->GetComponent<engine::RectTransform>())
                    r->anchoredPosition.x += side * 0.45f;
        });
}

Row IconButton(std::string name, Icon icon, std::string tip, Rect r, ClickBinding click) {
    // The shorter side decides, so the icon fits in both directions: an 80 by 50 button gets an
    // icon of 40.
    const float side = std::min(r.size.x, r.size.y) * 0.8f;
    return WithIcon(Button(std::move(name), "", r, std::move(click)), icon, std::move(tip), side);
}

std::string WithKey(const std::string& tip, int keyAction) {
    const KeyBinding& b = KeyBindings::Of(static_cast<KeyAction>(keyAction));
    // An action with no key bound leaves the tip as it is, and front() below needs a non-empty
    // list.
    if (b.keys.empty()) return tip;
    return tip + " (" + b.keys.front() + ")";
}

Row Lit(Row control, pkg::MobileButton kind) {
    return std::move(control).Then([kind](SceneObject* o) {
        auto* light = o->AddComponent<ControlLight>();
        light->Kind = kind;
        // Idle takes the colour the image has when this callback runs, so a tint applied later is
        // not picked up.
        if (auto* image = o->GetComponent<engine::Image>()) light->Idle = image->color;
    });
}

Row SpeedometerRow(float gearHeight) {
    constexpr float kSide = 112;
    // Half the selector, half the dial and a gap of 6. For a selector 200 high that is 100 + 56 +
    // 6 = 162 above its centre.
    const float up = gearHeight / 2 + kSide / 2 + 6;
    return Element("Speedometer", At(0.5f, 0.5f, kSide, kSide, 0, up))
        .Then([](SceneObject* o) { o->AddComponent<Speedometer>(); })
        .Holding({
            Label("Speed", "0", At(0.5f, 0.55f, 90, 36), 28).Into(Field(&Speedometer::SpeedText)),
            Label("Unit", "km/h", At(0.5f, 0.3f, 90, 22), 16),
            Label("GearInUse", "D", At(0.5f, 0.08f, 40, 30), 24)
                .Tint({1, 0.85f, 0.3f, 1})
                .Into(Field(&Speedometer::GearText)),
        });
}

// The component sits on the outer element and only the pointer starts switched off, so hiding the
// pointer and the distance label inside it leaves the finder itself active.
Row StopFinderRow(Rect r) {
    return Element("StopFinder", r)
        .Then([](SceneObject* o) { o->AddComponent<StopFinder>(); })
        .Holding({
            Element("Pointer", FullScreen())
                .Off()
                .Into(Field(&StopFinder::Pointer))
                .Holding({Label("StopDistance", "", At(0.62f, 0.5f, r.size.x * 0.7f, r.size.y), 24)
                              .Into(Field(&StopFinder::DistanceText))}),
        });
}

Row Reporting(Row panel) {
    return std::move(panel).Then([](SceneObject* o) { o->AddComponent<EndPanelReport>(); });
}

Row ReportLines(float top, bool withReward) {
    const engine::Color gold{1, 0.85f, 0.3f, 1};
    // Lines are a tenth of the panel's height apart: a top of 0.7 puts them at 0.7, 0.6, 0.5 and
    // 0.4.
    auto at = [top](int line) { return At(0.5f, top - 0.1f * static_cast<float>(line), 600, 34); };
    Row rows = Group({
        Label("Reason", "", at(0), 32).Tint(gold).Into(Field(&EndPanelReport::Reason)),
        Label("TimeUsed", "", at(1), 26).Into(Field(&EndPanelReport::TimeUsed)),
    });
    if (withReward)
        rows.children.push_back(
            Label("Reward", "", at(2), 26).Into(Field(&EndPanelReport::Reward)));
    // Without a reward line the best time moves up into its place, so no gap is left.
    rows.children.push_back(
        Label("BestTime", "", at(withReward ? 3 : 2), 26).Into(Field(&EndPanelReport::BestTime)));
    return rows;
}

// No row here fills the report's Reward field, so it stays unset on these panels.
Row CompletionLines(float reasonY, float rowY) {
    return Group({
        Label("Reason", "", At(0.5f, reasonY, 600, 34), 28)
            .Tint({1, 0.85f, 0.3f, 1})
            .Into(Field(&EndPanelReport::Reason)),
        Label("TimeUsed", "", At(0.28f, rowY, 280, 34), 24).Into(Field(&EndPanelReport::TimeUsed)),
        Label("BestTime", "", At(0.72f, rowY, 280, 34), 24).Into(Field(&EndPanelReport::BestTime)),
    });
}

Row WithLevelContent(Row card) {
    constexpr float kMapW = 230, kMapH = 170;
    // The pointer to member picks which text field of the card a line fills, so the three lines
    // share one layout.
    auto info = [](std::string name, float y, engine::Ref<engine::Text> LevelCard::*field) {
        return Label(std::move(name), "", At(0.71f, y, 380, 34), 24)
            .Aligned(engine::Text::Align::Left)
            .Into(Field(field));
    };
    return std::move(card)
        .Then([](SceneObject* o) {
            // The level comes from the object's name, so the card must already carry its indexed
            // row name when this runs.
            const LevelSummary level = SummarizeLevel(CardLevelId(o));
            auto* content = o->AddComponent<LevelCard>();
            content->LevelId = CardLevelId(o);
            content->TimeLimit = level.time;
            content->Reward = level.reward;
            content->Backdrop = o->GetComponent<engine::Image>();
        })
        .Holding({
            info("TimeLimit", 0.42f, &LevelCard::TimeText),
            info("RewardInfo", 0.32f, &LevelCard::RewardText),
            info("BestInfo", 0.22f, &LevelCard::BestText),
            Element("RouteMap", At(0.18f, 0.42f, kMapW, kMapH))
                .Then([](SceneObject* o) {
                    // This callback runs on the map, whose own name has no index, so the level is
                    // read from the card above it. The map must already be attached to the card by
                    // then.
                    const LevelSummary level = SummarizeLevel(CardLevelId(o->Parent()));
                    auto* map = o->AddComponent<RouteMap>();
                    map->roads = level.roads;
                    map->stops = level.stops;
                    // Height over width, 170 / 230 or about 0.74, the same way round as the gauge
                    // frame's Aspect.
                    map->aspect = kMapH / kMapW;
                })
                .Into(Field(&LevelCard::Map))
                .Holding({
                    Element("Padlock", At(0.5f, 0.5f, 90, 90))
                        .Then([](SceneObject* o) {
                            auto* lock = o->AddComponent<IconImage>();
                            lock->icon = Icon::Lock;
                            lock->color = {0.95f, 0.95f, 0.95f, 1};
                        })
                        .Off()
                        .Into(Field(&LevelCard::Padlock)),
                }),
        });
}

Row LoadingProgressRows() {
    return Group({
        Label("Title", "rallybus", At(0.5f, 0.68f, 600, 110), 80),
        Picture("ProgressTrack", At(0.5f, 0.42f, 520, 24))
            .Tint({0.12f, 0.13f, 0.17f, 1})
            .NoRaycast()
            .Holding({Picture("ProgressBar", FullScreen())
                          .Tint({0.95f, 0.75f, 0.15f, 1})
                          .NoRaycast()
                          .Filled(0)
                          .Then([](SceneObject* o) {
                              // The canvas above runs the bar.
                              auto* progress =
                                  o->Parent()->Parent()->AddComponent<LoadingProgress>();
                              // Two parents up from the bar, past the track, is the object holding
                              // these rows. Putting another element between them would attach the
                              // progress component to the wrong object.
                              progress->Bar = o->GetComponent<engine::Image>();
                          })}),
    });
}

void AddGaugeFrame(engine::Image* gauge, engine::Vector2 size) {
    SceneObject* frame = MakeElement(gauge->Owner(), "GaugeFrame", FullScreen());
    // A gauge of zero width takes a fixed ratio, which avoids dividing by zero.
    frame->AddComponent<GaugeFrame>()->Aspect = size.x > 0 ? size.y / size.x : 0.1f;
    // Beside the gauge rather than in it: it also says "Boarding" while the gauge is hidden.
    auto* rect = gauge->Owner()->GetComponent<engine::RectTransform>();
    Rect at = At(0.5f, 0.5f, size.x, 30);
    if (rect) {
        // Sharing the gauge's anchors keeps the label beside it when their common parent changes
        // size.
        at.anchorMin = rect->anchorMin;
        at.anchorMax = rect->anchorMax;
        // The label is 30 high, so a centre 17 above the gauge's top edge leaves a gap of 2. For a
        // gauge 20 high the offset is 10 + 17 = 27.
        at.position = rect->anchoredPosition + engine::Vector2{0, size.y / 2 + 17};
    }
    // The gauge must already have a parent here, since the label is made as its sibling.
    engine::Text* label = MakeText(gauge->Owner()->Parent(), "GaugeLabel", "", at, 24);
    label->Owner()->AddComponent<GaugeLabel>()->Gauge = gauge->Owner();
}

}  // namespace scenes
