// Scene loads: next-frame activation, background loads with the activation switch, persistence.
#include "engine/core/engine.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::SceneFixture;

namespace {
class Counter : public Component {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

void registerScenes() {
    SceneManager::RegisterScene("LoadA", [](Scene&) { GameObject::Create("InA"); });
    SceneManager::RegisterScene("LoadB", [](Scene&) { GameObject::Create("InB")->AddComponent<Counter>(); });
}
}  // namespace

TEST(SceneLoading, LoadTakesEffectOnTheNextFrame) {
    registerScenes();
    SceneFixture f("LoadA");
    SceneManager::LoadScene("LoadB");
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
    EXPECT_TRUE(f.logged("'Nowhere'"));
}

TEST(SceneLoading, AsyncProgressStopsAtNineTenthsUntilActivationIsAllowed) {
    registerScenes();
    SceneFixture f("LoadA");
    Counter::awakes = 0;
    auto op = SceneManager::LoadSceneAsync("LoadB");
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        f.step();
        seen.push_back(op->progress);
    }
    EXPECT_EQ(seen.front(), 0.3f);
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(f.activeScene(), "LoadA");
    EXPECT_EQ(Counter::awakes, 0) << "objects of a scene still loading run no hook";
    EXPECT_EQ(f.object("InB"), nullptr) << "nor can they be found";
    op->allowSceneActivation = true;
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
    DontDestroyOnLoad(keeper->transform()->GetChild(0)->gameObject());
    std::vector<std::string> loaded;
    Subscription heard = SceneManager::sceneLoaded().Subscribe([&](Scene& s) { loaded.push_back(s.name()); });
    SceneManager::LoadScene("LoadB");
    f.step();
    EXPECT_NE(f.object("Keeper/KeeperChild"), nullptr) << "the whole root moves to the persistent scene";
    EXPECT_EQ(loaded, (std::vector<std::string>{"LoadB"}));
}
