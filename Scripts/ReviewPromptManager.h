#pragma once
// The store's in-app review prompt: fetch the review information, later launch the flow.
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"
#include "platform/services/ReviewOperation.h"

namespace spool {

class ReviewManager;

/// Kept across scene loads; asks the store for the review information and launches the flow.
class ReviewPromptManager : public Component {
public:
    static Ref<ReviewPromptManager> instance;              ///< the single manager, set at creation
    static std::shared_ptr<ReviewManager> _reviewManager;  ///< the store review API's manager
    static std::optional<ReviewInfo> _reviewInfo;          ///< information of a successful request, or none

    void Awake() override;

    /// Requests the review information from the store (routine on the instance).
    static void LoadReview();
    /// Launches the review flow with the information obtained, then forgets it.
    static void ShowReviewFlow();

    /// Runs RequestReview and waits for it.
    Routine LoadReviewRoutine();
    /// A new review manager asks for the review flow; a success keeps its information.
    Routine RequestReview();
    /// Launches the flow when a manager and information are present, then clears the information.
    Routine LaunchReviewFlow();
};

}  // namespace spool
