// Looks and read-outs the screens add to their objects: icons with hover tips, the driving
// screen's speedometer, gauge frame and stop finder, the end panels' report lines, the level
// cards' content and the loading bar. The objects the game names keep their names; these are
// added beside them.
#pragma once

#include <functional>
#include <string>

#include "game/frontend/Icons.h"
#include "scenes/UiFactory.h"

class EndPanelReport;
class PlayKeys;

namespace scenes {

// An icon on a button, filling `iconRect` of it, and a tip shown while the pointer rests on it.
void AddIcon(engine::SceneObject* button, Icon icon, const std::string& tip, Rect iconRect,
             engine::Color color = {0.1f, 0.1f, 0.12f, 1});
// An icon at the left end of a labelled button, the label moved right to make room.
void AddLeadingIcon(engine::Button* button, Icon icon, const std::string& tip);
// A button that shows only an icon (inset a little) and its tip.
engine::Button* IconButton(engine::SceneObject* parent, const std::string& name, Icon icon,
                           const std::string& tip, std::function<void()> onClick, Rect rect);
// The first key of an action, for a tip: "Headlights (L)".
std::string WithKey(const std::string& tip, int keyAction);

// The dial above the gear selector, moving with it between the layouts.
void AddSpeedometer(engine::SceneObject* gear);
// The frame and label of the parking gauge, as children of its image.
void AddGaugeFrame(engine::Image* gauge, engine::Vector2 size);
// The off-screen stop's arrow and distance.
void AddStopFinder(engine::SceneObject* playPanel, Rect rect);
// A pedal or steer button lit while its input is held.
void AddControlLight(engine::SceneObject* button, int mobileButton);

// The report lines of an end panel: the cause, time used, reward and best time, from `top`
// down (fractions of the panel's height). A completion panel that shows its reward already
// gets no reward line.
EndPanelReport* AddEndReport(engine::SceneObject* panel, float top, bool withReward);
// The same for a completion panel, which shows its reward already: the cause at `reasonY`, the
// time used and the best time side by side at `rowY`.
EndPanelReport* AddCompletionReport(engine::SceneObject* panel, float reasonY, float rowY);

// A level card's time limit, reward, best time, route map and padlock.
void AddLevelCardContent(engine::SceneObject* card, int levelId);

// The title and progress bar of the loading scene.
void AddLoadingProgress(engine::SceneObject* canvas);

}  // namespace scenes
