// Hook order, activation, deferred destruction and handles.
#include "engine/core/engine.h"
#include "engine/core/prefabs.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace engine;
using testing_support::SceneFixture;

namespace {
// Shared by all Recorders and kept outside the scene, so that OnDisable and OnDestroy entries can
// still be read after the components are gone.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    // The id comes in through the constructor because Awake already writes it while AddComponent
    // runs, before the caller has a pointer to set it with.
    explicit Recorder(std::string name = "r") : id(std::move(name)) {}
    std::string id;
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
    void OnApplicationQuit() override { journal.push_back(id + ".OnApplicationQuit"); }
};

// Sees in Awake what its scene builder made after it.
class LooksAround : public Component {
public:
    bool sawSibling = false;
    // True only if "Later" exists by the time Awake runs, although the builder creates it after
    // adding this component.
    void Awake() override { sawSibling = GameObject::Find("Later") != nullptr; }
};

// Overrides no hook, so the engine has nothing to call on it each frame.
class Idle : public Component {};

Recorder* addRecorder(GameObject* o, const std::string& id) {
    return o->AddComponent<Recorder>(id);
}

struct Lifecycle : ::testing::Test {
    // The journal is global, so entries from an earlier test would break the exact comparisons if
    // it were not cleared here.
    void SetUp() override { journal.clear(); }
};
}  // namespace

TEST_F(Lifecycle, HooksRunInOrderAndStartBeforeFirstUpdate) {
    SceneFixture f;
    auto* o = GameObject::Create("A");
    // On an active object Awake and OnEnable run inside AddComponent, while Start waits for the
    // first frame.
    addRecorder(o, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    f.step();
    // The second frame adds just Update and LateUpdate to the five entries, which makes 7: Start
    // does not run again.
    EXPECT_EQ(journal.size(), 7u);
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    SceneFixture f;
    auto* parent = GameObject::Create("P");
    // The parent is switched off before the child exists, so the child is never active in the
    // hierarchy and its Awake stays pending through the step.
    parent->SetActive(false);
    auto* child = GameObject::Create("C", parent->transform());
    addRecorder(child, "c");
    f.step();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // Awake and OnEnable run before SetActive returns; no frame is needed. Switching off again
    // before the next step means that Update never runs.
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "c.OnDisable");
    f.step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.Update"), 0);
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    SceneFixture f;
    auto* r = addRecorder(GameObject::Create("A"), "a");
    // Disabling before the first frame calls OnDisable at once and holds Start back. Start then
    // runs in the first frame after enabling, just ahead of Update.
    r->setEnabled(false);
    f.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->setEnabled(true);
    f.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start",
                                                 "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndHandlesReadEmpty) {
    SceneFixture f;
    auto* o = GameObject::Create("A");
    auto* child = GameObject::Create("B", o->transform());
    addRecorder(o, "a");
    addRecorder(child, "b");
    Ref<GameObject> ref(o);
    // A handle to a component on the child, to show that destroying the parent empties handles
    // further down the tree as well.
    Ref<Recorder> childRef(child->GetComponent<Recorder>());
    f.step();
    Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(GameObject::Find("A"));
    // Destroy only marks the object; it is removed at the end of this frame, and the handles read
    // empty from then on.
    f.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    // The last four entries show the order of teardown: the parent comes before its child, and on
    // each of them OnDisable comes before OnDestroy.
    auto tail = std::vector<std::string>(journal.end() - 4, journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
}

TEST_F(Lifecycle, HandleOfADestroyedObjectNamesItInDebugBuilds) {
    // Turning a handle into a raw pointer is never silent: it would drop the liveness check.
    static_assert(!std::is_convertible_v<Ref<Recorder>, Recorder*>);
    // An explicit conversion is still allowed, so a caller who wants the raw pointer has to write
    // it out.
    static_assert(std::is_constructible_v<Recorder*, Ref<Recorder>>);
#ifdef NDEBUG
    GTEST_SKIP() << "the check runs in debug builds";
#else
    // The threadsafe style runs the test binary afresh for the dying statement instead of carrying
    // on from a plain fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so the abort does not end this one. The text is matched
    // as a pattern against what the child writes to stderr.
    EXPECT_DEATH(
        {
            SceneFixture f;
            Ref<Recorder> r(addRecorder(GameObject::Create("Doomed"), "d"));
            f.step();
            Destroy(r->gameObject());
            f.step();
            r->id = "used after destruction";
        },
        "used after its target was destroyed: Recorder on 'Doomed'");
#endif
}

TEST_F(Lifecycle, DestroyWithDelayAndDestroyComponentOnly) {
    SceneFixture f;
    auto* o = GameObject::Create("A");
    auto* r = addRecorder(o, "a");
    Ref<GameObject> ref(o);
    // Passing the component removes that alone: the object stays alive and merely stops finding a
    // Recorder.
    Destroy(r);
    f.step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal.back(), "a.OnDestroy");
    // The delay counts game time from this call: after 0.9 s the object is still there, and after
    // 1.1 s it is gone.
    Destroy(o, 1.0f);
    f.stepSeconds(0.9);
    EXPECT_TRUE(ref);
    f.stepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, OnlyComponentsWithFrameHooksAreTicked) {
    SceneFixture f;
    // Ten idle components and one Recorder must give a ticked count of 1, so components without
    // frame hooks cost nothing per frame.
    for (int i = 0; i < 10; ++i) GameObject::Create("idle")->AddComponent<Idle>();
    addRecorder(GameObject::Create("busy"), "b");
    f.step();
    EXPECT_EQ(Engine::Get().tickedCount(), 1u);
}

TEST_F(Lifecycle, SceneBuilderObjectsAwakeOnlyWhenTheSceneIsComplete) {
    SceneManager::RegisterScene("LifecycleBuild", [](Scene&) {
        GameObject::Create("First")->AddComponent<LooksAround>();
        GameObject::Create("Later");
    });
    SceneFixture f("LifecycleBuild");
    EXPECT_TRUE(f.find<LooksAround>()->sawSibling);
}

TEST_F(Lifecycle, QuitRunsApplicationQuitThenDestroyEverywhereIncludingPersistent) {
    SceneFixture f;
    addRecorder(GameObject::Create("Scene"), "s");
    auto* keeper = GameObject::Create("Keeper");
    addRecorder(keeper, "k");
    // Keeper is marked to survive scene changes, so this checks that shutdown reaches objects
    // outside the ordinary scene too.
    DontDestroyOnLoad(keeper);
    f.step();
    journal.clear();
    Runtime::Shutdown();
    // Gives the index of the first match, or the journal's size when there is none. That is why
    // k.OnDestroy is first asserted to be present: if absent, it would count as last and satisfy
    // the final order check.
    auto at = [](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    ASSERT_LT(at("k.OnDestroy"), static_cast<long>(journal.size()));
    EXPECT_LT(at("s.OnApplicationQuit"), at("s.OnDestroy"));
    EXPECT_LT(at("k.OnApplicationQuit"), at("s.OnDestroy"));
    EXPECT_LT(at("k.OnApplicationQuit"), at("k.OnDestroy"));
}

TEST_F(Lifecycle, FindByPathTagAndType) {
    SceneFixture f;
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root->transform());
    auto* leaf = GameObject::Create("Leaf", mid->transform());
    leaf->setTag("Player");
    addRecorder(mid, "m");
    // Has the same name and tag as the nested leaf but is inactive, so the lookups by name and by
    // tag below must pass over it.
    auto* other = GameObject::Create("Leaf");
    other->setTag("Player");
    other->SetActive(false);
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
    // Without a leading slash the path may begin at any depth, so Mid matches although it is not a
    // root.
    EXPECT_EQ(GameObject::Find("Mid/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("/Mid/Leaf"), nullptr) << "a leading slash means from the root";
    EXPECT_EQ(GameObject::Find("Leaf"), leaf) << "inactive objects are not found";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), mid->GetComponent<Recorder>());
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), mid->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());
}

TEST_F(Lifecycle, TemplatesBuildWholeBeforeAwakeAndClonesCopyState) {
    // The builder adds the Recorder before it makes Tail, yet Awake is held back until the whole
    // template is built.
    Prefabs::Register("LifecycleCat", [](GameObject& o) {
        o.AddComponent<Recorder>("cat");
        GameObject::Create("Tail", o.transform());
    });
    SceneFixture f;
    auto* cat = Instantiate("LifecycleCat", {1, 2, 3});
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->name, "LifecycleCat(Clone)");
    EXPECT_EQ(cat->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NE(cat->transform()->Find("Tail"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"cat.Awake", "cat.OnEnable"}));
    // Cloning a live object copies its children along with it, so the copy has a Tail of its own.
    auto* copy = Instantiate(cat);
    EXPECT_NE(copy->transform()->Find("Tail"), nullptr);
    EXPECT_EQ(Instantiate("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(f.logged("no template named 'NoSuchTemplate'"));
}
