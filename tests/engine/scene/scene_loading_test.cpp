// Scene loads: next-frame activation, background loads with the activation switch, persistence.
#include "engine/core/engine.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using testing_support::SceneFixture;

namespace {
// Counts Awake calls over all its instances, so a test can tell whether a scene's objects have run
// their hooks without finding the objects. The count carries over from test to test, so a test
// that checks it sets it to 0 first.
class Counter : public Component {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

// Called before a fixture that starts in LoadA, because SceneFixture takes the name of its first
// scene. LoadA has no Counter, so while it is active an Awake that gets counted comes from the
// scene being loaded.
void registerScenes() {
    SceneManager::RegisterScene("LoadA", [](Scene&) { GameObject::Create("InA"); });
    SceneManager::RegisterScene("LoadB", [](Scene&) { GameObject::Create("InB")->AddComponent<Counter>(); });
}
}  // namespace

TEST(SceneLoading, LoadTakesEffectOnTheNextFrame) {
    registerScenes();
    SceneFixture f("LoadA");
    SceneManager::LoadScene("LoadB");
    // InA is looked up before and after the frame: the request alone must not tear the old scene
    // down, and the frame that activates LoadB must also remove LoadA's objects.
    EXPECT_EQ(f.activeScene(), "LoadA");
    EXPECT_NE(f.object("InA"), nullptr);
    f.step();
    EXPECT_EQ(f.activeScene(), "LoadB");
    EXPECT_EQ(f.object("InA"), nullptr);
    EXPECT_NE(f.object("InB"), nullptr);
}

TEST(SceneLoading, UnknownSceneLogsAndKeepsTheCurrentOne) {
    registerScenes();
    SceneFixture f("LoadA");
    SceneManager::LoadScene("Nowhere");
    f.step();
    EXPECT_EQ(f.activeScene(), "LoadA");
    // The quotes are part of the text looked for, so the log line has to name the scene that was
    // asked for.
    EXPECT_TRUE(f.logged("'Nowhere'"));
}

TEST(SceneLoading, AsyncProgressStopsAtNineTenthsUntilActivationIsAllowed) {
    registerScenes();
    SceneFixture f("LoadA");
    Counter::awakes = 0;
    auto op = SceneManager::LoadSceneAsync("LoadB");
    // Set before the first frame, since a load that is free to activate would switch scenes once
    // it is ready and the stop at 0.9 could not be seen.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        f.step();
        seen.push_back(op->progress);
    }
    EXPECT_EQ(seen.front(), 0.3f);
    EXPECT_EQ(seen.back(), 0.9f);
    // Equal neighbours count as sorted, so a load that waits at 0.9 passes and one whose progress
    // ever drops fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(f.activeScene(), "LoadA");
    EXPECT_EQ(Counter::awakes, 0) << "objects of a scene still loading run no hook";
    EXPECT_EQ(f.object("InB"), nullptr) << "nor can they be found";
    op->allowSceneActivation = true;
    // One frame is enough once the switch is on. InB was built earlier without waking, so its
    // single Counter wakes here.
    f.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(f.activeScene(), "LoadB");
    EXPECT_EQ(Counter::awakes, 1);
}

TEST(SceneLoading, PersistentObjectsSurviveAndSceneLoadedFires) {
    registerScenes();
    SceneFixture f("LoadA");
    auto* keeper = GameObject::Create("Keeper");
    GameObject::Create("KeeperChild", keeper->transform());
    // Passing the child shows that the call climbs to its root: Keeper itself is never named, yet
    // the path Keeper/KeeperChild still resolves after the switch.
    DontDestroyOnLoad(keeper->transform()->GetChild(0)->gameObject());
    std::vector<std::string> loaded;
    // Subscribed after the fixture has loaded LoadA, so the list can hold only LoadB.
    Subscription heard = SceneManager::sceneLoaded().Subscribe([&](Scene& s) { loaded.push_back(s.name()); });
    SceneManager::LoadScene("LoadB");
    f.step();
    EXPECT_NE(f.object("Keeper/KeeperChild"), nullptr) << "the whole root moves to the persistent scene";
    EXPECT_EQ(loaded, (std::vector<std::string>{"LoadB"}));
}

namespace {
// A scene whose builder hands two steps to the frames before activation and two to the frames after.
void registerStaged(std::vector<std::string>& log) {
    // The steps write through a reference to the caller's vector, so the vector must outlive each
    // run of the builder. Each test that uses Staged registers it again with its own vector before
    // loading it.
    SceneManager::RegisterScene("Staged", [&log](Scene&) {
        GameObject::Create("Core")->AddComponent<Counter>();
        log.push_back("core");
        SceneManager::BuildNextFrame([&log] {
            GameObject::Create("Avatar")->AddComponent<Counter>();
            log.push_back("avatar");
        });
        SceneManager::BuildNextFrame([&log] {
            GameObject::Create("Display");
            log.push_back("display");
        });
        SceneManager::BuildAfterActivation([&log] {
            GameObject::Create("CloseUp")->AddComponent<Counter>();
            log.push_back("close-up");
            // A later step may queue another: it comes after the ones already queued.
            SceneManager::BuildAfterActivation([&log] { log.push_back("more"); });
        });
        SceneManager::BuildAfterActivation([&log] { log.push_back("marker"); });
    });
}
}  // namespace

TEST(SceneLoading, AStagedSceneBuildsOneStepAFrameOutOfSightThenAfterActivation) {
    std::vector<std::string> log;
    registerStaged(log);
    registerScenes();
    SceneFixture f("LoadA");
    Counter::awakes = 0;
    auto op = SceneManager::LoadSceneAsync("Staged");
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"core"}));
    f.step();
    EXPECT_EQ(log.back(), "avatar");
    EXPECT_EQ(f.activeScene(), "LoadA");
    EXPECT_EQ(Counter::awakes, 0) << "steps out of sight build into the loading scene, which runs no hook";
    f.step();  // the last step before activation, and the activation itself
    EXPECT_EQ(log.back(), "display");
    EXPECT_EQ(f.activeScene(), "Staged");
    // Core and Avatar carry a Counter and Display does not, so activation wakes two.
    EXPECT_EQ(Counter::awakes, 2);
    EXPECT_NE(f.object("Display"), nullptr);
    EXPECT_EQ(f.object("CloseUp"), nullptr) << "not on the first frame of the scene";
    EXPECT_TRUE(SceneManager::BuildPending());
    f.step();
    EXPECT_NE(f.object("CloseUp"), nullptr);
    EXPECT_EQ(Counter::awakes, 3) << "a step's objects wake in the active scene";
    // At one step a frame, marker runs and then more, which close-up queued behind it; the third
    // frame has nothing left to run.
    f.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"core", "avatar", "display", "close-up", "marker", "more"}));
    EXPECT_FALSE(SceneManager::BuildPending());
}

TEST(SceneLoading, AStagedSceneLoadedAtOnceRunsEveryStepWithinItsBuild) {
    std::vector<std::string> log;
    registerStaged(log);
    // The fixture loads the scene at once, so all six entries, including the nested one, are
    // logged before any step() is called.
    SceneFixture f("Staged");
    EXPECT_EQ(log, (std::vector<std::string>{"core", "avatar", "display", "close-up", "marker", "more"}));
    EXPECT_FALSE(SceneManager::BuildPending());
    EXPECT_NE(f.object("CloseUp"), nullptr);
}

TEST(SceneLoading, FinishingAStagedBuildRunsTheStepsLeftAtOnce) {
    std::vector<std::string> log;
    registerStaged(log);
    registerScenes();
    SceneFixture f("LoadA");
    SceneManager::LoadSceneAsync("Staged");
    // Three frames get through core, avatar and display and activate the scene, leaving close-up
    // and marker queued.
    f.step(3);
    ASSERT_TRUE(SceneManager::BuildPending());
    // The steps left include one that does not exist yet: close-up queues another while it is
    // being finished, and that one must run too.
    SceneManager::FinishBuild();
    EXPECT_FALSE(SceneManager::BuildPending());
    EXPECT_EQ(log, (std::vector<std::string>{"core", "avatar", "display", "close-up", "marker", "more"}));
    EXPECT_NE(f.object("CloseUp"), nullptr);
}

TEST(SceneLoading, StepsLeftOfASceneLoadedAwayAreDropped) {
    std::vector<std::string> log;
    registerStaged(log);
    registerScenes();
    SceneFixture f("LoadA");
    SceneManager::LoadSceneAsync("Staged");
    f.step(3);
    ASSERT_EQ(f.activeScene(), "Staged");
    SceneManager::LoadScene("LoadA");
    // The switch to LoadA must come before close-up gets its turn, and the extra frames show that
    // dropped steps do not turn up later in the new scene.
    f.step(4);
    EXPECT_EQ(f.activeScene(), "LoadA");
    EXPECT_FALSE(SceneManager::BuildPending());
    EXPECT_EQ(std::count(log.begin(), log.end(), "close-up"), 0);
}
