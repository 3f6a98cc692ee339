/*
 * Hooks the privacy policy to its owner's button at Start; without a button, nothing is hooked.
 */
#include "game/frontend/PrivacyHandler.h"

#include "engine/core/SceneObject.h"
#include "game/ads/AdsManager.h"

void PrivacyHandler::Start() {
    PrivacyPolicyBtn = Owner()->GetComponent<engine::Button>();
    if (PrivacyPolicyBtn) {
        PrivacyPolicyBtn->AddListener([] { AdsManager::Instance()->ShowPrivacyPolicy(); });
    }
}
