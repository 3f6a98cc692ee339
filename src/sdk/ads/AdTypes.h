// Small value types shared by the simulated ad network's ad kinds and its callers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// Banner counts as a kind so that its fill can be set like the full-screen kinds.
enum class AdKind { Interstitial, Rewarded, RewardedInterstitial, Banner };
inline constexpr int kAdKindCount = 4;

// "interstitial", "rewarded", "rewarded-interstitial", "banner".
const char* AdKindName(AdKind kind);
std::optional<AdKind> ParseAdKind(std::string_view name);

// The game only ever sends empty requests; the type keeps the load signature honest.
struct AdRequest {};

struct AdError {
    enum Code {
        Internal = 0,
        InvalidRequest = 1,
        NoFill = 3,
        NoNetwork = 2,
        NotReady = 4,
        AnotherAdShowing = 5,
        ShowFailed = 6
    };
    int code = Internal;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct InitializationStatus {
    bool complete = true;
};

enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
const char* MaxAdContentRatingName(MaxAdContentRating rating);

// A request-configuration tag: unspecified, false or true.
enum class TagState { Unspecified, False, True };

struct RequestConfiguration {
    MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
    TagState tagForChildDirectedTreatment = TagState::Unspecified;
    TagState tagForUnderAgeOfConsent = TagState::Unspecified;
};

// Consent flags of the two mediation networks behind the ad network.
struct FirstNetworkConsent {
    bool userConsent = false;
    bool doNotSell = false;
    bool ageRestrictedUser = false;
};

struct SecondNetworkConsent {
    bool ccpaStatus = false;
    bool gdprStatus = false;
    std::string gdprConsentMessageVersion;
};

// Banner position codes of the network: the numbering is the network's own.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

}  // namespace sdk
