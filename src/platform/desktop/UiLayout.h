// The layout moved to the engine (headless runs read it too); desktop code keeps this name.
#pragma once

#include "engine/ui/UiLayout.h"
