#pragma once
// Switches the replay button between its regular and its challenge look.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace spool {

class Fields;
class Image;
class Sprite;

/// Sprite and visibility of a button for regular levels and for challenges.
class ImageChange : public Component {
public:
    std::shared_ptr<Sprite> defaultImage;
    bool isActiveInDefault = true;
    std::shared_ptr<Sprite> challengeImage;
    bool isActiveInChallenge = false;
    Ref<Image> image;  ///< the image on the same object, found on first use

    void describe(Fields& f) override;

    /// Activity per isActiveInDefault, sprite defaultImage.
    void SetDefaultImage();
    /// Activity per isActiveInChallenge, sprite challengeImage.
    void SetChallengeImage();

private:
    void Apply(bool active, const std::shared_ptr<Sprite>& sprite);
};

}  // namespace spool
