/*
 * Counts every frame as presented or skipped; a lost image forces one present.
 */
#include "platform/backend/window/PresentSkip.h"

namespace spool {

bool PresentSkip::ShouldPresent(bool drewNewImage) {
    if (!drewNewImage && !lost_) {
        ++skipped_;
        return false;
    }
    lost_ = false;
    ++presented_;
    return true;
}

}  // namespace spool
