// The game's sections of the state dump, read from the live game objects.
#include <cmath>
#include <string_view>
#include <vector>

#include "Scripts/Anim.h"
#include "Scripts/CameraScale.h"
#include "Scripts/LevelsController.h"
#include "Scripts/Line.h"
#include "Scripts/MainLevel.h"
#include "Scripts/Picture.h"
#include "Scripts/Reel.h"
#include "Scripts/RotatePivot.h"
#include "Scripts/Tutorial.h"
#include "app/host/StateDump.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace spool {
namespace {

using DumpJson = nlohmann::json;

// Looks the value up in its name table; a value without a name comes out as its number, so the
// dump still shows it.
template <class E>
DumpJson EnumText(E value) {
    for (const auto& n : EnumNames(value))
        if (n.value == value) return std::string(n.name);
    return static_cast<int>(value);
}

// A null reference counts as hidden, and so does an object that is active itself but has an
// inactive parent.
bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

std::string TextOf(const Ref<Text>& t) { return t ? t->text : std::string(); }

DumpJson LevelsSection(const LevelsController& lc) {
    return {{"levelCounter", lc.levelCounter},       {"levelNum", lc.levelNum},
            {"challengeNum", lc.challengeNum},       {"challengeCounter", lc.challengeCounter},
            {"completedChallengeID", lc.completedChallengeID}, {"isChallenge", lc.isChallenge},
            {"IsGameStarted", lc.IsGameStarted},     {"FillPicture", lc.FillPicture},
            {"foldsAmount", lc.foldsAmount},         {"picID", lc.picID},
            {"dontIncreaseLevel", lc.dontIncreaseLevel}};
}

// Without a loaded level the section is an empty object. IsGroupCompleted is a static of
// MainLevel, so it does not belong to this one level, though it is listed here.
DumpJson LevelSection(const LevelsController& lc) {
    MainLevel* level = lc.level.get();
    if (!level) return DumpJson::object();
    DumpJson inner = DumpJson::array();
    // The strips themselves are in the lines section; here each inner level gives only its number
    // of lines, its destroyed count and its moves.
    for (const InnerLevel& il : level->InnerLevels)
        inner.push_back({{"lines", il.Lines.size()}, {"destroyed", il.DestroyedLines}, {"moves", il.moves}});
    return {{"template", lc.currentLevel ? lc.currentLevel->name : std::string()},
            {"challenge", level->challenge},
            {"LevelsID", level->LevelsID},
            {"currentMoves", level->currentMoves},
            {"IsGroupCompleted", MainLevel::IsGroupCompleted},
            {"inner", inner}};
}

/// Where a finger touches the hinge: the centre of its touch collider, else the hinge itself.
Vector3 TouchPoint(const RotatePivot& pivot) {
    // The first tagged box wins. Its centre is in the box's own space, so it goes through the
    // box's transform, not the hinge's.
    for (BoxCollider* box : pivot.gameObject()->GetComponentsInChildren<BoxCollider>())
        if (box->gameObject()->CompareTag("PivotCollider")) return box->transform()->TransformPoint(box->center);
    return pivot.transform()->position();
}

/// Whether the idle fold hint could pick this hinge, which may unfold (`canUnfold`): its child
/// hinge, if it has one, is not held below the top of a tower.
bool OfferedAsHint(const RotatePivot& pivot, bool canUnfold) {
    // The caller passes canUnfold in because it also dumps it, which saves asking the hinge twice.
    if (!canUnfold) return false;
    const RotatePivot* child = pivot.FindChildPivot(pivot.transform());
    return !child || !child->IsOnStackBottom();
}

// The index is the place in levelPivots, so cleared entries use up a number without being listed:
// for a hinge, a cleared entry and another hinge, the dump holds indexes 0 and 2. Counting only
// the listed ones would point readers at the wrong hinge.
DumpJson PivotsSection(const LevelsController& lc) {
    DumpJson out = DumpJson::array();
    Camera* camera = Camera::main();
    int index = 0;
    for (const Ref<RotatePivot>& ref : lc.levelPivots) {
        RotatePivot* pivot = ref.get();
        if (!pivot) {
            ++index;
            continue;
        }
        // Without a main camera the screen point is 0, 0, which is not a place to touch.
        Vector3 screen = camera ? camera->WorldToScreenPoint(TouchPoint(*pivot)) : Vector3(0);
        const bool canUnfold = pivot->CanUnfold();
        // Screen coordinates keep two decimals: 123.456 becomes 12345.6, rounds to 12346 and is
        // written as 123.46. A hinge without a bend reports an angle of 0, the same as a bend at
        // 0.
        out.push_back({{"index", index++},
                       {"path", pivot->transform()->Path()},
                       {"Folded", pivot->Folded},
                       {"screen", {std::round(screen.x * 100) / 100, std::round(screen.y * 100) / 100}},
                       {"canUnfold", canUnfold},
                       {"offered", OfferedAsHint(*pivot, canUnfold)},
                       {"bendAngle", pivot->myBend() ? pivot->myBend()->Angle() : 0.0f}});
    }
    return out;
}

// Cleared lines are left out and no index is written, so an entry's place here can differ from its
// place in lc.lines; the path tells which line it is.
DumpJson LinesSection(const LevelsController& lc) {
    DumpJson out = DumpJson::array();
    for (const Ref<Line>& ref : lc.lines) {
        Line* line = ref.get();
        if (!line) continue;
        out.push_back({{"path", line->transform()->Path()},
                       {"color", EnumText(line->MyColor)},
                       {"peeled", line->peeled},
                       {"active", line->gameObject()->activeInHierarchy()},
                       {"fullLength", line->fullLength}});
    }
    return out;
}

// The flags are statics and can be read with no Anim in the scene. LinesToComplete and the queue
// length belong to the instance and are 0 without one. The coroutine is reduced to whether one is
// held.
DumpJson AnimSection() {
    DumpJson out = {{"isAnimated", Anim::isAnimated},
                {"isFolding", Anim::isFolding},
                {"isCompleting", Anim::isCompleting},
                {"isCompletingQueue", Anim::isCompletingQueue},
                {"coroutine", static_cast<bool>(Anim::coroutine)}};
    Anim* anim = Anim::instance.get();
    out["LinesToComplete"] = anim ? anim->LinesToComplete : 0;
    out["queue"] = anim ? anim->CompleteData.size() : 0;
    return out;
}

// Keeps three decimals, which hides tiny float differences between dumps: 0.12345 becomes 123.45,
// rounds to 123 and gives 0.123.
float Rounded(float v) { return std::round(v * 1000) / 1000; }

DumpJson Vec(const Vector3& v) { return {Rounded(v.x), Rounded(v.y), Rounded(v.z)}; }

// Alpha is left out, so a change of transparency alone does not show.
DumpJson Rgb(const Color& c) { return {Rounded(c.r), Rounded(c.g), Rounded(c.b)}; }

/// Colour of a renderer's first material, or null.
DumpJson FirstColour(const MeshRenderer* renderer) {
    // A missing renderer, an empty material list and an empty first slot all give JSON null, which
    // a reader can tell from black.
    if (!renderer || renderer->sharedMaterials().empty() || !renderer->sharedMaterials()[0]) return nullptr;
    return Rgb(renderer->sharedMaterials()[0]->color);
}

DumpJson ReelSection(const LevelsController& lc) {
    Reel* reel = lc.Reel.get();
    if (!reel) return DumpJson::object();
    // Only the x scale is read, and it is not rounded, unlike the bands and the position. It is 0
    // when myReel is not set.
    float scale = reel->myReel ? reel->myReel->transform()->localScale().x : 0.0f;
    // The roll's rings, innermost first, as the body draws them.
    DumpJson bands = DumpJson::array();
    for (const WoundBand& band : reel->bands)
        bands.push_back({{"colour", Rgb(band.colour)}, {"outer", Rounded(band.outerScale)}});
    return {{"scale", scale},
            {"position", Vec(reel->transform()->position())},
            {"marker", Shown(reel->CircleTarget)},
            {"reelTargetScale", reel->reelTargetScale},
            {"woundAmount", reel->woundAmount},
            {"increment", reel->increment},
            {"bands", bands},
            {"bodyColour", FirstColour(reel->ReelMesh.get())},
            {"shellColour", FirstColour(reel->FakeWindingMesh.get())},
            {"tailColour", FirstColour(reel->tailMesh.get())}};
}

// The picture's own keys, from name to position, are missing while there is no current picture;
// picID, the count and the progress values are written either way. The fill adds 1 to the texture
// offset's y, so an offset of -1 gives 0, -0.25 gives 0.75 and 0 gives 1.
DumpJson PictureSection(const LevelsController& lc) {
    DumpJson out = {{"picID", lc.picID}};
    if (Picture* pic = lc.currentPic.get()) {
        out["name"] = pic->gameObject()->name;
        out["FillStage"] = pic->FillStage;
        out["GroupsAmount"] = pic->GroupsAmount;
        // The painted fraction the materials show: their offset's y runs from -1 to 0.
        out["fill"] = pic->materials.empty() || !pic->materials.front()
                          ? 0.0f
                          : Rounded(1 + pic->materials.front()->mainTextureOffset.y);
        out["position"] = Vec(pic->transform()->position());
    }
    int pictures = 0;  // the paint layers inside the pictures carry the tag too
    // Only objects without a parent count, so a picture with two tagged layers inside adds 1, not
    // 3.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Picture"))
        if (!go->transform()->parent()) ++pictures;
    out["pictures"] = pictures;
    // A missing bar reads as 0, the same as an empty one.
    out["progress"] = lc.progressBar ? Rounded(lc.progressBar->value()) : 0.0f;
    out["percent"] = TextOf(lc.progressPercents);
    out["sliderY"] = lc.progressBar ? Rounded(lc.progressBar->transform()->localPosition().y) : 0.0f;
    return out;
}

DumpJson CameraSection() {
    Camera* camera = Camera::main();
    if (!camera) return DumpJson::object();
    // The field of view is written twice: rounded as fieldOfView and exact as fov.
    DumpJson out = {{"position", Vec(camera->transform()->position())},
                    {"euler", Vec(camera->transform()->localEulerAngles())},
                    {"fieldOfView", Rounded(camera->fieldOfView)},
                    {"fov", camera->fieldOfView},
                    {"startCameraAngle", Rounded(Anim::StartCameraAngle)}};
    // Where the framing eases the camera while a level is played; off during the picture moves.
    if (CameraScale* framing = CameraScale::instance.get()) {
        out["target"] = Vec(framing->targetPos);
        out["targetFOV"] = Rounded(framing->targetFOV);
        out["framing"] = framing->moveCamera;
    }
    return out;
}

// The hand comes from the level controller and the stage from the Tutorial instance, and either
// can be there without the other. Keys whose source is missing are left out, so readers must test
// for them.
DumpJson TutorialSection(const LevelsController& lc) {
    DumpJson out = {{"running", Tutorial::IsHere()}, {"hand", Shown(lc.tutorial)}};
    if (GameObject* hand = lc.tutorial.get()) {
        out["handPosition"] = Vec(hand->transform()->position());
        if (Camera* camera = Camera::main()) {
            // Whole pixels here, while the hinges' screen points keep two decimals.
            const Vector3 screen = camera->WorldToScreenPoint(hand->transform()->position());
            out["handScreen"] = {std::round(screen.x), std::round(screen.y)};
        }
        // The animator is looked up on the hand's first child, not on the hand itself.
        Transform* first = hand->transform()->childCount() > 0 ? hand->transform()->GetChild(0) : nullptr;
        if (Animator* animator = first ? first->gameObject()->GetComponent<Animator>() : nullptr)
            out["Second"] = animator->GetBool("Second");
    }
    if (Tutorial* guide = Tutorial::instance.get()) {
        out["stage"] = guide->stage;
        // The stage is an index into pivotsQueue and is checked at both ends: with two hinges
        // queued, stages 0 and 1 have a target, while -1 and 2 have none. A cleared entry gives
        // none either.
        const int stage = guide->stage;
        // The hinge the hand points at: the only one that may move at this stage.
        if (stage >= 0 && stage < int(guide->pivotsQueue.size()) && guide->pivotsQueue[size_t(stage)])
            out["target"] = guide->pivotsQueue[size_t(stage)]->transform()->Path();
    }
    return out;
}

/// Whether any debug control (tagged "DebugControl") is on screen.
bool DebugControlsShown() {
    // A control counts only if its parents are active too, and one is enough to end the search.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("DebugControl"))
        if (go->activeInHierarchy()) return true;
    return false;
}

DumpJson UiSection(const LevelsController& lc) {
    // The new picture button hangs on Anim, not on the level controller, so it needs its own null
    // test.
    Anim* anim = Anim::instance.get();
    return {{"levelCounterText", TextOf(lc.levelCounterText)},
            {"movesCounterText", TextOf(lc.MovesCounterText)},
            {"movesVisible", lc.MovesCounterText && lc.MovesCounterText->gameObject()->activeInHierarchy()},
            {"winScreen", Shown(lc.winScreen)},
            {"loseScreen", Shown(lc.loseScreen)},
            {"challengeScreen", Shown(lc.challengeScreen)},
            {"newPicButton", anim ? Shown(anim->newPicButton) : false},
            {"tutorialHand", Shown(lc.tutorial)},
            {"debugControls", DebugControlsShown()}};
}

/// The game's sections by name; each is built only when asked for. Those that read the level
/// controller are empty (an object, or an array for lists) before it exists.
struct GameSection {
    const char* name;
    // A plain function pointer, so a builder can capture nothing and has to read from the
    // controller it is given or from globals.
    DumpJson (*build)(const LevelsController&);
    DumpJson empty;
};

// The table is made on the first call and then kept. A new section needs a line here, and both the
// full dump and the lookup by name pick it up.
const std::vector<GameSection>& GameSections() {
    static const std::vector<GameSection> sections = {
        {"levels", LevelsSection, DumpJson::object()}, {"level", LevelSection, DumpJson::object()},
        {"pivots", PivotsSection, DumpJson::array()},  {"lines", LinesSection, DumpJson::array()},
        {"reel", ReelSection, DumpJson::object()},     {"picture", PictureSection, DumpJson::object()},
        {"ui", UiSection, DumpJson::object()},
        {"camera", [](const LevelsController&) { return CameraSection(); }, DumpJson::object()},
        {"tutorial", TutorialSection, DumpJson::object()},
    };
    return sections;
}

}  // namespace

// Writes the named section into dump and returns true; for an unknown name it returns false and
// leaves dump as it was. "anim" is handled apart because it is built without a level controller.
bool DumpGameSection(DumpJson& dump, std::string_view name) {
    if (name == "anim") {
        dump["anim"] = AnimSection();
        return true;
    }
    for (const GameSection& section : GameSections()) {
        if (name != section.name) continue;
        // The test covers the whole table, so the camera section is empty too without a
        // controller, though its builder does not use one.
        const LevelsController* lc = LevelsController::instance.get();
        dump[section.name] = lc ? section.build(*lc) : section.empty;
        return true;
    }
    return false;
}

// A small dump of the values that tell whether the game is at rest. It keeps the key layout of the
// full dump, so code reading these keys works on either.
DumpJson DumpSettleState() {
    // The same fields, with the same values, as the full sections have them.
    const DumpJson full = AnimSection();
    DumpJson anim = DumpJson::object();
    // The flags are copied out of the full section instead of being read again, so the two cannot
    // drift apart; LinesToComplete is left out.
    for (const char* flag : {"isAnimated", "isFolding", "isCompleting", "isCompletingQueue", "coroutine", "queue"})
        anim[flag] = full[flag];
    const LevelsController* lc = LevelsController::instance.get();
    const MainLevel* level = lc ? lc->level.get() : nullptr;
    DumpJson dump = {{"anim", std::move(anim)}};
    dump["levels"] = lc ? DumpJson{{"IsGameStarted", lc->IsGameStarted}} : DumpJson::object();
    dump["level"] = level ? DumpJson{{"LevelsID", level->LevelsID}, {"IsGroupCompleted", MainLevel::IsGroupCompleted}}
                          : DumpJson::object();
    return dump;
}

void DumpGameState(DumpJson& dump) {
    DumpGameSection(dump, "anim");
    // Each name comes from the table itself, so the lookup finds it and the result can be ignored.
    for (const GameSection& section : GameSections()) DumpGameSection(dump, section.name);
}

}  // namespace spool
