/*
 * Applies one of two configured looks, a sprite plus an active flag, to the object it sits on;
 * both public setters go through Apply.
 */
#include "Scripts/ImageChange.h"

#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/Image.h"

namespace spool {

void ImageChange::describe(Fields& f) {
    f("defaultImage", defaultImage);
    f("isActiveInDefault", isActiveInDefault);
    f("challengeImage", challengeImage);
    f("isActiveInChallenge", isActiveInChallenge);
}

void ImageChange::SetDefaultImage() {
    Apply(isActiveInDefault, defaultImage);
}

void ImageChange::SetChallengeImage() {
    Apply(isActiveInChallenge, challengeImage);
}

void ImageChange::Apply(bool active, const std::shared_ptr<Sprite>& sprite) {
    // The image is looked up once and kept; without one, only the object's activity changes.
    if (!image) image = GetComponent<Image>();
    gameObject()->SetActive(active);
    if (Image* target = image.get()) target->sprite = sprite;
}

}  // namespace spool
