/*
 * Maps review error codes to fixed names and back through one table, so both directions agree.
 */
#include "engine/services/IStoreReview.h"

namespace engine {

namespace {
// Indexed by the enum's value, so the order must follow ReviewErrorCode.
const char* const NAMES[] = {"none", "unavailable", "network", "internal", "invalidRequest"};
}

const char* ReviewErrorName(ReviewErrorCode e) {
    int i = static_cast<int>(e);
    return i >= 0 && i <= 4 ? NAMES[i] : "internal";
}

bool ParseReviewError(std::string_view name, ReviewErrorCode& out) {
    for (int i = 0; i <= 4; ++i)
        if (name == NAMES[i]) {
            out = static_cast<ReviewErrorCode>(i);
            return true;
        }
    return false;
}

} // namespace engine
