#include "game/play/ArrowFollow.h"

engine::Ref<ArrowFollow> ArrowFollow::Instance;
