// Rows the screen tables add for their looks and read-outs: icons with hover tips, the driving
// screen's speedometer and stop finder, lit driving controls, the end panels' report lines, the
// level cards' content and the loading bar. The objects the game names keep their names; these
// stand beside them.
#pragma once

#include <string>

#include "game/frontend/Icons.h"
#include "packages/vehicle/MobileControls.h"
#include "scenes/ScreenTable.h"

namespace engine {
class Image;
}

namespace scenes {

// The button row with an icon child "Icon" of `side` units drawn over it (centred, or moved by
// `offset`), and a tip shown while the pointer rests on the button.
Row WithIcon(Row button, Icon icon, std::string tip, float side,
             engine::Vector2 anchor = {0.5f, 0.5f}, engine::Vector2 offset = {});
// An icon at the left end of a labelled button, the label moved right to make room.
Row WithLeadingIcon(Row button, Icon icon, std::string tip);
// A button that shows only an icon and its tip.
Row IconButton(std::string name, Icon icon, std::string tip, Rect r, ClickBinding click = {});
// A tip with the first key of a play action: "Headlights (L)".
std::string WithKey(const std::string& tip, int keyAction);

// A driving control row lit while its input is held.
Row Lit(Row control, pkg::MobileButton kind);
// The dial above a gear selector of `gearHeight`, moving with it between the layouts.
Row SpeedometerRow(float gearHeight);
// The off-screen stop's arrow and distance.
Row StopFinderRow(Rect r);

// An end panel row that reports what ended the level; its lines are the rows below.
Row Reporting(Row panel);
// The report's lines from `top` down (fractions of the panel's height): the cause, the time
// used, the level's reward (when `withReward`) and its best time.
Row ReportLines(float top, bool withReward);
// A completion panel's lines: the cause at `reasonY`, the time used and best time side by side
// at `rowY` (its reward shows already).
Row CompletionLines(float reasonY, float rowY);

// A level card row (a repeated "Levels" row) with its time limit, reward, best time, route map
// and padlock.
Row WithLevelContent(Row card);

// The title and progress bar of the loading scene.
Row LoadingProgressRows();

// The frame and label of the play canvas's parking gauge, made beside its image.
void AddGaugeFrame(engine::Image* gauge, engine::Vector2 size);

}  // namespace scenes
