/*
 * Registers template and clip factories under paths, loads them back and checks what comes out,
 * including the log line that goes with a null result. A template's factory fills in a GameObject
 * when it is instantiated, while a clip's factory returns an AudioClip that is made on first load
 * and then kept. The paths are particular to these tests, and failures are checked by noting the
 * log length first and searching from there.
 */
#include "engine/resources/resources.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {
using testing_support::SceneFixture;

// Keeps the name its object had when Awake ran, which shows whether a copy is renamed before or
// after its hooks.
class Marker : public Component {
public:
    std::string nameAtAwake;
    void Awake() override { nameAtAwake = gameObject()->name; }
};

TEST(Resources, TemplatesLoadByPathAndCopiesAreNamedAfterTheLastPart) {
    Resources::RegisterTemplate("TestProps/Crate", [](GameObject& o) {
        o.AddComponent<Marker>();
        GameObject::Create("Lid", o.transform());
    });
    SceneFixture f;
    auto crate = Resources::Load("TestProps/Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->kind(), Resource::Kind::Template);
    EXPECT_EQ(crate->name(), "Crate");
    GameObject* copy = Instantiate(crate, {1, 2, 3});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Crate(Clone)");
    // Awake already sees the "(Clone)" name, so naming has to come before the hooks run.
    EXPECT_EQ(copy->GetComponent<Marker>()->nameAtAwake, "Crate(Clone)");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(copy->transform()->Find("Lid"));
}

TEST(Resources, UnknownPathsAndWrongKindsGiveNullWithALogLine) {
    SceneFixture f;
    // A real clip, needed below to show that instantiating the wrong kind of resource gives null.
    Resources::RegisterClip("TestSounds/Beep", [] { return AudioClip::Create("Beep", std::vector<float>(800, 0.1f), 1, 8000); });
    struct Case { std::function<bool()> loadsNull; const char* logged; } cases[] = {
        {[] { return Resources::Load("No/Such/Thing") == nullptr; }, "nothing at 'No/Such/Thing'"},
        {[] { return Resources::LoadClip("No/Clip") == nullptr; }, "no clip at 'No/Clip'"},
        {[] { return Instantiate(Resources::Load("Missing/Cat")) == nullptr; }, "the resource is null"},
        {[] { return Instantiate(Resources::Load("TestSounds/Beep")) == nullptr; }, "is a clip, not a template"},
    };
    for (auto& c : cases) {
        // Taken before the call so that a line logged by an earlier case cannot satisfy this one.
        size_t from = Log::Count();
        EXPECT_TRUE(c.loadsNull()) << c.logged;
        EXPECT_TRUE(Log::Contains(c.logged, from)) << c.logged;
    }
    Resources::RegisterTemplate("TestProps/Stool", [](GameObject&) {});
    EXPECT_EQ(Resources::LoadClip("TestProps/Stool"), nullptr);
    EXPECT_TRUE(Log::Contains("is a template, not a clip"));
}

TEST(Resources, ClipsAreMadeOnceOnFirstLoadFromAnyThread) {
    // Atomic because the factory may run on the worker or on this thread, whichever gets there
    // first.
    std::atomic<int> made{0};
    Resources::RegisterClip("TestSounds/Once", [&made] {
        ++made;
        return AudioClip::Create("Once", std::vector<float>(8000, 0.2f), 1, 8000);
    });
    EXPECT_EQ(made, 0);  // registering makes nothing
    // Races with the LoadClip below for the same clip; the factory must still run once, and both
    // sides must see its result.
    std::thread worker([] { Resources::SynthesizeAllClips(); });
    auto a = Resources::LoadClip("TestSounds/Once");
    worker.join();
    auto b = Resources::Load("TestSounds/Once");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    // The same clip object, not an equal one made again.
    EXPECT_EQ(b->clip(), a);
    EXPECT_EQ(made, 1);
    // 8000 samples on one channel at 8000 per second last one second.
    EXPECT_FLOAT_EQ(a->length(), 1);
}

TEST(Resources, AFactoryThatFailsLoadsAsNull) {
    // No samples and three channels: the load has to turn what this factory yields into null and a
    // log line.
    Resources::RegisterClip("TestSounds/Broken", [] { return AudioClip::Create("Broken", {}, 3, 44100); });
    size_t from = Log::Count();
    EXPECT_EQ(Resources::LoadClip("TestSounds/Broken"), nullptr);
    EXPECT_TRUE(Log::Contains("could not be made", from));
}

}  // namespace
}  // namespace engine
