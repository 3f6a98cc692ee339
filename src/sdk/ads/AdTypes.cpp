/*
 * Turns ad kinds and content ratings into text, and text back into ad kinds by comparing with
 * those same names, so the two directions cannot disagree.
 */
#include "sdk/ads/AdTypes.h"

namespace sdk {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded-interstitial";
        case AdKind::Banner:
            return "banner";
    }
    return "unknown";
}

// Tries the values 0 to kAdKindCount - 1, so the enumerators must stay contiguous and match that
// count. Case matters: "Banner" gives nullopt.
std::optional<AdKind> ParseAdKind(std::string_view name) {
    for (int i = 0; i < kAdKindCount; ++i)
        if (name == AdKindName(static_cast<AdKind>(i))) return static_cast<AdKind>(i);
    return std::nullopt;
}

const char* MaxAdContentRatingName(MaxAdContentRating rating) {
    switch (rating) {
        case MaxAdContentRating::Unspecified:
            return "";
        case MaxAdContentRating::G:
            return "G";
        case MaxAdContentRating::PG:
            return "PG";
        case MaxAdContentRating::T:
            return "T";
        case MaxAdContentRating::MA:
            return "MA";
    }
    return "";
}

}  // namespace sdk
