// Every area's scenario commands. Add one line per area.
#include "scenario/ScenarioRegistry.h"

namespace scenario {

// Declared here rather than in a header per area. A new area needs its declaration in this list as
// well as its call below.
void RegisterCoreCommands(ScenarioRegistry& registry);
void RegisterAnalyticsCommands(ScenarioRegistry& registry);
void RegisterAdsCommands(ScenarioRegistry& registry);
void RegisterAudioCommands(ScenarioRegistry& registry);
void RegisterPlayCommands(ScenarioRegistry& registry);
void RegisterMenuCommands(ScenarioRegistry& registry);
void RegisterBehaviourCommands(ScenarioRegistry& registry);
void RegisterPromoCommands(ScenarioRegistry& registry);

// Registers the areas one after another in the given registry. An area that is declared but not
// called here would still compile, yet scripts would not have its words.
void RegisterAllCommands(ScenarioRegistry& registry) {
    RegisterCoreCommands(registry);
    RegisterAnalyticsCommands(registry);
    RegisterAdsCommands(registry);
    RegisterAudioCommands(registry);
    RegisterPlayCommands(registry);
    RegisterMenuCommands(registry);
    RegisterBehaviourCommands(registry);
    RegisterPromoCommands(registry);
}

}  // namespace scenario
