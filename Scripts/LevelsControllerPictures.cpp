// The picture side of the progression controller: the current picture, the slide to the next
// one and the celebration when one is completed.
#include <algorithm>

#include "Scripts/Anim.h"
#include "Scripts/Audio.h"
#include "Scripts/GameStore.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Picture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/Prefab.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {

// Makes a copy of the template at picID the current picture and returns the transform of the one
// it replaces, which stays alive for the caller to slide out and destroy. Null means that there
// was no earlier picture or that there are no templates.
Transform* LevelsController::CreatePic(const Vector3& offset) {
    if (Pictures.empty()) {
        Log::Warning("LevelsController: no picture templates; no picture is shown");
        return nullptr;
    }
    // The wrap is not stored: "PictureID" keeps counting up.
    if (picID >= int(Pictures.size()) || picID < 0) picID = 0;
    Transform* replaced = currentPic ? currentPic->transform() : nullptr;
    const GameObject& pictureTemplate = Pictures[picID]->root();
    const Vector3 base = Paper ? Paper->position() : Vector3(0);
    GameObject* copy = Instantiate(pictureTemplate, base + offset, pictureTemplate.transform()->rotation());
    currentPic = copy->GetComponent<Picture>();
    for (MeshRenderer* renderer : copy->GetComponentsInChildren<MeshRenderer>())
        if (auto first = renderer->material()) first->mainTextureOffset = Vector2(0, -1);
    if (Picture* picture = currentPic.get()) picture->Initialize(true);
    return replaced;
}

Routine LevelsController::GetNewPic() {
    GameStore::SetInt("Stage", 0);
    picID += 1;
    // Saved before CreatePic wraps the member: with three templates, a step from 2 saves 3 while
    // template 0 is shown.
    GameStore::SetInt("PictureID", picID);
    Ref<Transform> oldPic = CreatePic(newPicOffset);
    Ref<Picture> newPic = currentPic;
    if (!newPic) co_return;
    // CreatePic puts the picture at the old paper's position plus newPicOffset, so each pair
    // slides by one offset: with an offset of 10 on x and the paper at 0, the new pair goes from
    // 10 to 0 and the old pair from 0 to -10.
    const Vector3 start = newPic->transform()->position();
    const Vector3 target = start - newPicOffset;
    const Vector3 end = target - newPicOffset;
    Ref<Transform> oldPaper = Paper;
    // The sheets swap roles only now because CreatePic reads Paper for the resting place.
    Paper = secondPaper;
    if (Paper) Paper->SetPosition(start);
    float elapsed = 0;
    const float duration = 0.5f;
    Audio::Play("NewLevelSound");
    while (true) {
        elapsed += Time::deltaTime();
        // Only the eased e is clamped. With 0.52 seconds elapsed, t is 1.04 and the bar is given
        // -0.04, so the bar and the text are set to zero once more after the loop.
        const float t = elapsed / duration;
        const float e = std::clamp(Anim::LevelMoveCurve(t), 0.0f, 1.0f);
        // The references are tested on each pass, since these objects may be removed during the
        // wait for the next frame.
        if (Paper) Paper->SetPosition(start + (target - start) * e);
        if (newPic) newPic->transform()->SetPosition(start + (target - start) * e);
        if (oldPaper) oldPaper->SetPosition(target + (end - target) * e);
        if (oldPic) oldPic->SetPosition(target + (end - target) * e);
        if (Slider* bar = progressBar.get()) bar->SetValue(1 - t);
        if (Text* percents = progressPercents.get()) percents->text = Picture::PercentText(1 - t);
        if (t >= 1) break;
        co_await NextFrame{};
    }
    if (Slider* bar = progressBar.get()) bar->SetValue(0);
    if (Text* percents = progressPercents.get()) percents->text = "0%";
    if (Paper) Paper->SetPosition(target);
    // The won level stays where it is: moved to the picture, its towers would stand in front of
    // the new picture until the next level replaces it.
    secondPaper = oldPaper;
    if (Transform* old = oldPic.get()) Destroy(old->gameObject());
}

// Goes through the shared instance and does nothing without one; either effect may be absent
// without stopping the other.
void LevelsController::WinPicture() {
    LevelsController* controller = instance.get();
    if (!controller) return;
    if (ParticleSystem* effect = controller->confetti.get()) effect->Play();
    if (ParticleSystem* effect = controller->fireWork.get()) effect->Play();
}

void LevelsController::ShowWinScreen() {
    LevelsController* controller = instance.get();
    if (controller && controller->winScreen) controller->winScreen->SetActive(true);
}

}  // namespace spool
