/*
 * Chains file, place and field before the message, skipping empty parts.
 */
#include "game/play/LayoutError.h"

std::string LayoutError::Text() const {
    std::string text = File + ": ";
    if (!Where.empty()) text += Where + ": ";
    if (!Field.empty()) text += Field + ": ";
    return text + Message;
}
