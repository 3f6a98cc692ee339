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

void AddIcon(engine::SceneObject* button, Icon icon, const std::string& tip, Rect iconRect,
             engine::Color color) {
    engine::SceneObject* holder = MakeElement(button, "Icon", iconRect);
    auto* image = holder->AddComponent<IconImage>();
    image->icon = icon;
    image->color = color;
    if (!tip.empty()) button->AddComponent<engine::Tooltip>()->text = tip;
}

void AddLeadingIcon(engine::Button* button, Icon icon, const std::string& tip) {
    auto* rect = button->Owner()->GetComponent<engine::RectTransform>();
    const float h = rect ? rect->sizeDelta.y : 60;
    const float side = h * 0.7f;
    AddIcon(button->Owner(), icon, tip, At(0, 0.5f, side, side, h * 0.55f, 0));
    if (auto* label = button->Owner()->FindChild("Text"))
        if (auto* lr = label->GetComponent<engine::RectTransform>())
            lr->anchoredPosition.x += side * 0.45f;
}

engine::Button* IconButton(engine::SceneObject* parent, const std::string& name, Icon icon,
                           const std::string& tip, std::function<void()> onClick, Rect rect) {
    engine::Button* b = MakeButton(parent, name, "", std::move(onClick), rect);
    const float side = std::min(rect.size.x, rect.size.y) * 0.8f;
    AddIcon(b->Owner(), icon, tip, At(0.5f, 0.5f, side, side));
    return b;
}

std::string WithKey(const std::string& tip, int keyAction) {
    const KeyBinding& b = KeyBindings::Of(static_cast<KeyAction>(keyAction));
    if (b.keys.empty()) return tip;
    return tip + " (" + b.keys.front() + ")";
}

void AddSpeedometer(engine::SceneObject* gear) {
    auto* rect = gear->GetComponent<engine::RectTransform>();
    const float side = 112;
    const float up = (rect ? rect->sizeDelta.y / 2 : 24) + side / 2 + 6;
    engine::SceneObject* dial = MakeElement(gear, "Speedometer", At(0.5f, 0.5f, side, side, 0, up));
    auto* meter = dial->AddComponent<Speedometer>();
    meter->SpeedText = MakeText(dial, "Speed", "0", At(0.5f, 0.55f, 90, 36), 28);
    MakeText(dial, "Unit", "km/h", At(0.5f, 0.3f, 90, 22), 16);
    engine::Text* letter = MakeText(dial, "GearInUse", "D", At(0.5f, 0.08f, 40, 30), 24);
    letter->color = {1, 0.85f, 0.3f, 1};
    meter->GearText = letter;
}

void AddGaugeFrame(engine::Image* gauge, engine::Vector2 size) {
    engine::SceneObject* frame = MakeElement(gauge->Owner(), "GaugeFrame", FullScreen());
    frame->AddComponent<GaugeFrame>()->Aspect = size.x > 0 ? size.y / size.x : 0.1f;
    // Beside the gauge rather than in it: it also says "Boarding" while the gauge is hidden.
    auto* rect = gauge->Owner()->GetComponent<engine::RectTransform>();
    Rect at = At(0.5f, 0.5f, size.x, 30);
    if (rect) {
        at.anchorMin = rect->anchorMin;
        at.anchorMax = rect->anchorMax;
        at.position = rect->anchoredPosition + engine::Vector2{0, size.y / 2 + 17};
    }
    engine::Text* label = MakeText(gauge->Owner()->Parent(), "GaugeLabel", "", at, 24);
    label->Owner()->AddComponent<GaugeLabel>()->Gauge = gauge->Owner();
}

void AddStopFinder(engine::SceneObject* playPanel, Rect rect) {
    engine::SceneObject* holder = MakeElement(playPanel, "StopFinder", rect);
    auto* finder = holder->AddComponent<StopFinder>();
    engine::SceneObject* pointer = MakeElement(holder, "Pointer", FullScreen());
    engine::Text* text =
        MakeText(pointer, "StopDistance", "", At(0.62f, 0.5f, rect.size.x * 0.7f, rect.size.y), 24);
    finder->DistanceText = text;
    finder->Pointer = pointer;
    pointer->SetActive(false);
}

void AddControlLight(engine::SceneObject* button, int mobileButton) {
    auto* light = button->AddComponent<ControlLight>();
    light->Kind = static_cast<pkg::MobileButton>(mobileButton);
    if (auto* image = button->GetComponent<engine::Image>()) light->Idle = image->color;
}

EndPanelReport* AddEndReport(engine::SceneObject* panel, float top, bool withReward) {
    auto* report = panel->AddComponent<EndPanelReport>();
    float y = top;
    auto line = [&](const std::string& name, int size) {
        engine::Text* t = MakeText(panel, name, "", At(0.5f, y, 600, 34), size);
        y -= 0.1f;
        return t;
    };
    report->Reason = line("Reason", 32);
    report->Reason->color = {1, 0.85f, 0.3f, 1};
    report->TimeUsed = line("TimeUsed", 26);
    if (withReward) report->Reward = line("Reward", 26);
    report->BestTime = line("BestTime", 26);
    return report;
}

EndPanelReport* AddCompletionReport(engine::SceneObject* panel, float reasonY, float rowY) {
    auto* report = panel->AddComponent<EndPanelReport>();
    report->Reason = MakeText(panel, "Reason", "", At(0.5f, reasonY, 600, 34), 28);
    report->Reason->color = {1, 0.85f, 0.3f, 1};
    report->TimeUsed = MakeText(panel, "TimeUsed", "", At(0.28f, rowY, 280, 34), 24);
    report->BestTime = MakeText(panel, "BestTime", "", At(0.72f, rowY, 280, 34), 24);
    return report;
}

void AddLevelCardContent(engine::SceneObject* card, int levelId) {
    const LevelSummary level = SummarizeLevel(levelId);
    auto* content = card->AddComponent<LevelCard>();
    content->LevelId = levelId;
    content->TimeLimit = level.time;
    content->Reward = level.reward;
    content->Backdrop = card->GetComponent<engine::Image>();
    auto info = [&](const std::string& name, float y) {
        engine::Text* t = MakeText(card, name, "", At(0.72f, y, 380, 34), 24);
        t->align = engine::Text::Align::Left;
        return t;
    };
    content->TimeText = info("TimeLimit", 0.46f);
    content->RewardText = info("RewardInfo", 0.36f);
    content->BestText = info("BestInfo", 0.26f);
    const engine::Vector2 mapSize{230, 170};
    engine::SceneObject* holder =
        MakeElement(card, "RouteMap", At(0.2f, 0.4f, mapSize.x, mapSize.y));
    auto* map = holder->AddComponent<RouteMap>();
    map->roads = level.roads;
    map->stops = level.stops;
    map->aspect = mapSize.y / mapSize.x;
    content->Map = map;
    engine::SceneObject* padlock = MakeElement(holder, "Padlock", At(0.5f, 0.5f, 90, 90));
    padlock->AddComponent<IconImage>()->icon = Icon::Lock;
    padlock->GetComponent<IconImage>()->color = {0.95f, 0.95f, 0.95f, 1};
    padlock->SetActive(false);
    content->Padlock = padlock;
}

void AddLoadingProgress(engine::SceneObject* canvas) {
    MakeText(canvas, "Title", "rallybus", At(0.5f, 0.68f, 700, 110), 80);
    engine::Image* track = MakeImage(canvas, "ProgressTrack", At(0.5f, 0.4f, 520, 24));
    track->color = {0.12f, 0.13f, 0.17f, 1};
    track->raycastTarget = false;
    engine::Image* bar = MakeImage(track->Owner(), "ProgressBar", FullScreen());
    bar->color = {0.95f, 0.75f, 0.15f, 1};
    bar->raycastTarget = false;
    bar->SetFillAmount(0);
    canvas->AddComponent<LoadingProgress>()->Bar = bar;
}

}  // namespace scenes
