#include "CoreTestSupport.h"

using namespace spool;
using namespace spool::testing;

namespace {

/// The usual single-instance pattern: the first one survives reloads, later copies remove themselves.
struct Keeper : Component {
    static inline Keeper* instance = nullptr;
    int awakes = 0;
    void Awake() override {
        if (instance && instance != this) {
            Destroy(gameObject());
            return;
        }
        instance = this;
        ++awakes;
        DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

/// A per-scene instance that the next scene's copy replaces.
struct Controller : Component {
    static inline Ref<Controller> instance;
    void Awake() override { instance = this; }
};

struct Reloader : Component {
    void Update() override { Runtime::Current()->LoadScene("Game"); }
};

}  // namespace

class SceneReloadTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Keeper::instance = nullptr;
        rt.SetSceneBuilder([this](const std::string& name, Scene& scene) {
            ++builds;
            std::vector<std::unique_ptr<GameObject>> roots;
            auto keeper = GameObject::CreateDetached("Keeper");
            keeper->AddComponent<Keeper>();
            auto level = GameObject::CreateDetached("Level");
            level->AddComponent<Controller>();
            AddRecorder(level.get(), name);
            roots.push_back(std::move(keeper));
            roots.push_back(std::move(level));
            scene.AddRoots(std::move(roots));
        });
    }
    int builds = 0;
};

TEST_F(SceneReloadTest, ReloadKeepsPersistentObjectsAndEmptiesRefsToTheOldScene) {
    rt.LoadSceneNow("Game");
    Frames(1);
    Keeper* keeper = Keeper::instance;
    ASSERT_NE(keeper, nullptr);
    Ref<Controller> first = Controller::instance;
    ASSERT_TRUE(first);

    rt.LoadScene("Game");
    EXPECT_EQ(builds, 1);  // between frames the reload waits for the next frame
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);  // the old scene's objects are gone
    EXPECT_TRUE(Controller::instance);
    EXPECT_NE(Controller::instance.get(), nullptr);
    Frames(1);
    // The kept object survives, did not awake again, and the new copy removed itself.
    EXPECT_EQ(Keeper::instance, keeper);
    EXPECT_EQ(keeper->awakes, 1);
    EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(keeper->gameObject()->scene(), &rt.persistentScene());
}

TEST_F(SceneReloadTest, AReloadRequestedDuringAFrameHappensAtItsEnd) {
    rt.LoadSceneNow("Game");
    GameObject::Create("Trigger")->AddComponent<Reloader>();
    Ref<Controller> before = Controller::instance;
    Journal().clear();
    rt.time().fixedDeltaTime = 1.0f;
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(before);
    // The old scene finished its frame (Start, Update) before it was unloaded.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Game.Start", "Game.Update", "Game.OnDisable",
                                                   "Game.OnDestroy", "Game.Awake", "Game.OnEnable"}));
}
