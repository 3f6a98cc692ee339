/*
 * Asks for the calm frame rate while enabled and clears it with 0.
 */
#include "game/frontend/CalmFrames.h"

#include "engine/core/Application.h"

void CalmFrames::OnEnable() { engine::Application::SetCalmFrameRate(FramesPerSecond); }

void CalmFrames::OnDisable() { engine::Application::SetCalmFrameRate(0); }
