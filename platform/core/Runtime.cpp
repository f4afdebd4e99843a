#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/log/Log.h"

namespace spool {
namespace {
Runtime* gCurrent = nullptr;
}

Runtime::Runtime()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = gCurrent;
    gCurrent = this;
    NoteMembership();
    routines_.onError = [](const std::string& what) { Log::Error("Exception in a routine: " + what); };
}

Runtime::~Runtime() {
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    routines_.StopAll();
    NoteMembership();
    if (gCurrent == this) gCurrent = previous_;
}

Runtime* Runtime::Current() { return gCurrent; }

void Runtime::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

std::vector<GameObject*> Runtime::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : active_->roots_) out.push_back(r.get());
    for (auto& r : persistent_->roots_) out.push_back(r.get());
    return out;
}

// ---- registration and activation -------------------------------------------------------------

void Runtime::Register(Component* c) {
    if (c->registered_) return;
    c->registered_ = true;
    // Every object has a Transform and no Transform has frame calls: the loops pass them by.
    if (ComponentType::Cast<Transform>(c)) c->frameCalls_ = 0;
    c->slot_ = components_.size();
    components_.push_back(c);
    if (c->frameCalls_ != 0) {
        c->callerSlot_ = callers_.size();
        callers_.push_back(c);
    }
    NoteMembership();
    pendingStart_.push_back(c->id());
}

void Runtime::Unregister(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    NoteMembership();
    routines_.StopOwner(c->id().Key());
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        components_[c->slot_] = nullptr;
        holes_ = true;
    }
    if (c->callerSlot_ < callers_.size() && callers_[c->callerSlot_] == c) callers_[c->callerSlot_] = nullptr;
}

void Runtime::Activated(GameObject* root) {
    startsMayWake_ = true;
    // Per object, each component gets Awake (once) and then OnEnable, in component order. The
    // lists are walked by index because these calls may add components and children.
    root->ForEachInSubtree([](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->registered_ || !o->activeInHierarchy()) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enableCalled_ && o->activeInHierarchy()) {
                c->enableCalled_ = true;
                c->OnEnable();
            }
        }
    });
}

void Runtime::Deactivated(GameObject* root) {
    root->ForEachInSubtree([this](GameObject* o) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            routines_.StopOwner(c->id().Key());
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    });
}

// ---- removal ----------------------------------------------------------------------------------

void Runtime::ScheduleDestroy(Object* o) {
    if (o->destroyPending_) return;
    if (dynamic_cast<Transform*>(o)) {
        Log::Error("Destroying the Transform component is not allowed; destroy its GameObject instead");
        return;
    }
    o->destroyPending_ = true;
    destroyQueue_.push_back(o->id());
}

void Runtime::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying the Transform component is not allowed; destroy its GameObject instead");
            return;
        }
        DestroyComponentNow(c);
    }
}

void Runtime::DestroyObjectNow(GameObject* go) {
    if (!go->parent_ && !go->scene_) {
        Log::Error("Destroy: '" + go->name + "' is a detached root; its owner removes it");
        return;
    }
    if (go->scene_ && go->activeInHierarchy()) Deactivated(go);
    go->ForEachInSubtree([this](GameObject* o) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            routines_.StopOwner(c->id().Key());
            if (c->awoken_ && !c->destroyCalled_) {
                c->destroyCalled_ = true;
                c->OnDestroy();
            }
        }
    });
    go->ForEachInSubtree([this](GameObject* o) {
        for (auto& c : o->components_) Unregister(c.get());
    });
    auto& list = go->Siblings();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    routines_.StopOwner(c->id().Key());
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
    }
    Unregister(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
}

void Runtime::ProcessRemovals() {
    // OnDestroy may remove more objects; those go in the same pass.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroyQueue_);
        for (ObjectId id : batch)
            if (Object* o = Object::Resolve(id)) DestroyNow(o);
    }
}

void Runtime::MakePersistent(GameObject* root) {
    GameObject* top = root->transform()->root()->gameObject();
    if (top != root) Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root '" + top->name + "'");
    if (top->scene_ != active_.get()) return;
    auto& list = active_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == top; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> moved = std::move(*it);
    list.erase(it);
    top->ForEachInSubtree([this](GameObject* o) { o->SetSceneRaw(persistent_.get()); });
    persistent_->roots_.push_back(std::move(moved));
    WorldChanges::NoteStructure();
}

// ---- scenes -----------------------------------------------------------------------------------

void Runtime::UnloadScene(Scene& scene) {
    while (!scene.roots_.empty()) DestroyObjectNow(scene.roots_.back().get());
}

void Runtime::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
    scenePending_ = true;
}

void Runtime::LoadSceneNow(const std::string& name) {
    scenePending_ = false;
    BuildScene(std::string(name));  // a copy: `name` may be the name of the scene being replaced
}

void Runtime::BuildScene(std::string name) {
    UnloadScene(*active_);
    ProcessRemovals();
    CompactComponents();
    active_ = std::make_unique<Scene>(name);
    if (builder_) builder_(name, *active_);
}

// ---- the frame --------------------------------------------------------------------------------

void Runtime::Step(float frameSeconds) {
    // A clock hiccup (negative or not a number) counts as an empty frame rather than stalling time.
    if (!(frameSeconds >= 0) || !std::isfinite(frameSeconds)) frameSeconds = 0;
    if (scenePending_) {  // requested between frames
        scenePending_ = false;
        BuildScene(pendingScene_);
    }
    inFrame_ = true;
    // Routines started between frames resume in this frame; those started during it, from the next.
    routines_.BeginFrame();
    time_.unscaledDeltaTime = frameSeconds;
    time_.deltaTime = std::min(frameSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += frameSeconds;
    ++time_.frameCount;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput(*this);
    // New components start before their first physics step as well as before their first
    // Update; the second pass catches components made during the physics steps.
    RunStarts();
    RunPhysicsSteps();
    RunStarts();
    RunUpdates(&Component::Update, Component::kUpdate);
    routines_.ResumeFrame(time_.deltaTime);
    RunUpdates(&Component::LateUpdate, Component::kLateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnDeform(*this);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender(*this);
    routines_.ResumeEndOfFrame();
    ProcessRemovals();
    inFrame_ = false;
    if (scenePending_) {
        scenePending_ = false;
        BuildScene(pendingScene_);
    }
    if (holes_) CompactComponents();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd(*this);
}

void Runtime::RunPhysicsSteps() {
    if (time_.fixedDeltaTime <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    // A small tolerance keeps whole multiples of the step from losing a step to rounding.
    while (time_.fixedAccumulator + 1e-7 >= time_.fixedDeltaTime) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        RunUpdates(&Component::FixedUpdate, Component::kFixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(*this, time_.fixedDeltaTime);
    }
}

void Runtime::RunStarts() {
    // Components still waiting for their first activity are looked at again only after
    // something was activated or enabled; until then they cannot have become ready.
    if (startsMayWake_ && !waitingStart_.empty()) {
        waitingStart_.insert(waitingStart_.end(), pendingStart_.begin(), pendingStart_.end());
        pendingStart_.swap(waitingStart_);
        waitingStart_.clear();
    }
    startsMayWake_ = false;
    if (pendingStart_.empty()) return;
    std::vector<ObjectId> batch;
    batch.swap(pendingStart_);
    for (ObjectId id : batch) {
        // Only components are queued here, so a live object under a queued id is one.
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c || !c->registered_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waitingStart_.push_back(id);  // Start waits until the component is first active
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

void Runtime::RunUpdates(void (Component::*call)(), std::uint8_t callBit) {
    // Only components whose type has a frame call are listed, so a board of meshes, colliders
    // and deformers costs nothing here. Components added during this walk are not called until
    // they have had their Start.
    const size_t count = callers_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = callers_[i];
        if (c && (c->frameCalls_ & callBit) && c->started_ && c->isActiveAndEnabled()) (c->*call)();
    }
}

void Runtime::CompactComponents() {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    callers_.erase(std::remove(callers_.begin(), callers_.end(), nullptr), callers_.end());
    for (size_t i = 0; i < callers_.size(); ++i) callers_[i]->callerSlot_ = i;
    holes_ = false;
}

// ---- Time and Application ---------------------------------------------------------------------

namespace {
TimeState& T() {
    static TimeState fallback;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : fallback;
}
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
int Time::frameCount() { return T().frameCount; }
int Application::targetFrameRate() { return T().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace spool
