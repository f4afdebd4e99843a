/*
 * Obtains the store's review information ahead of time and spends it on a later launch of the
 * review flow. The static entry points run their routines on the one kept instance, and the review
 * manager and information are static too, so they carry over from the request to the launch.
 * LoadReview's request has to succeed before ShowReviewFlow is called; otherwise no flow is
 * launched.
 */
#include "Scripts/ReviewPromptManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/services/ReviewManager.h"

namespace spool {

Ref<ReviewPromptManager> ReviewPromptManager::instance;
std::shared_ptr<ReviewManager> ReviewPromptManager::_reviewManager;
std::optional<ReviewInfo> ReviewPromptManager::_reviewInfo;

void ReviewPromptManager::Awake() {
    // The manager kept from an earlier scene load stays the instance; a later copy removes itself.
    if (instance && instance.get() != this) {
        // The whole root object goes, so anything else under the copy's root goes with it, and
        // `instance` still points at the first manager.
        Destroy(transform()->root()->gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(transform()->root()->gameObject());
}

void ReviewPromptManager::LoadReview() {
    ReviewPromptManager* manager = instance.get();
    if (!manager) {
        Log::Warning("ReviewPromptManager: no manager in the scene; the review is not requested");
        return;
    }
    manager->StartCoroutine(manager->LoadReviewRoutine());
}

void ReviewPromptManager::ShowReviewFlow() {
    ReviewPromptManager* manager = instance.get();
    if (!manager) {
        Log::Warning("ReviewPromptManager: no manager in the scene; the review flow is not launched");
        return;
    }
    manager->StartCoroutine(manager->LaunchReviewFlow());
}

Routine ReviewPromptManager::LoadReviewRoutine() {
    co_await RequestReview();
}

Routine ReviewPromptManager::RequestReview() {
    // Each request replaces the manager, but information from an earlier success stays in place if
    // this request fails.
    _reviewManager = std::make_shared<ReviewManager>();
    std::shared_ptr<ReviewOperation> request = _reviewManager->RequestReviewFlow();
    while (request && !request->isDone()) co_await NextFrame{};
    if (request && request->error() == ReviewError::None && request->result())
        _reviewInfo = request->result();
}

Routine ReviewPromptManager::LaunchReviewFlow() {
    if (_reviewManager && _reviewInfo) {
        std::shared_ptr<ReviewOperation> launch = _reviewManager->LaunchReviewFlow(*_reviewInfo);
        while (launch && !launch->isDone()) co_await NextFrame{};
    }
    // Cleared whatever came of the launch, so a further prompt needs a new LoadReview first.
    _reviewInfo.reset();
}

}  // namespace spool
