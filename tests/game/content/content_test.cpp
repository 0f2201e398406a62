/*
 * Builds the registered templates in a test scene and checks their shape, their behaviour over
 * time and the generated sounds. The tests make an object by path, pick out parts by name, and
 * compare mesh bounds, transforms or active flags with the tables that describe cats and figures.
 * Where behaviour depends on time, the scene is stepped between the change and the check. Sounds
 * are loaded while a worker makes the same clips, so that test also covers two makers meeting at
 * one clip.
 */
#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "game/content/cat_looks.h"
#include "game/content/cat_model.h"
#include "game/content/content.h"
#include "game/content/figure_model.h"
#include "game/content/sounds.h"
#include "game/content/swap_tex.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace game::content {
namespace {
using namespace engine;
using testing_support::SceneFixture;

// The SceneFixture base is constructed first, so the scene stands before the content is
// registered.
struct ContentFixture : SceneFixture {
    ContentFixture() { RegisterContent(); }
    GameObject* make(const std::string& path) { return Instantiate(Resources::Load(path)); }
};

// Depth-first search that tests `o` itself before its children, so the first match in child order
// wins. Returns null when nothing matches.
GameObject* findPart(GameObject* o, const std::string& name) {
    if (o->name == name) return o;
    for (auto& c : o->children())
        if (auto* hit = findPart(c.get(), name)) return hit;
    return nullptr;
}

// World-space box around every renderer under `o`.
Bounds worldBounds(GameObject* o) {
    // The first renderer's box replaces the default one instead of extending it, so the default
    // box cannot widen the result. With no renderers the default Bounds is returned.
    bool first = true;
    Bounds all;
    for (auto* r : o->GetComponentsInChildren<MeshRenderer>()) {
        Bounds b = r->bounds();
        if (first) all = b;
        else {
            // Two opposite corners are enough to enclose an axis-aligned box.
            all.Encapsulate(b.min());
            all.Encapsulate(b.max());
        }
        first = false;
    }
    return all;
}

TEST(Content, EveryPathTheGameLoadsIsThere) {
    ContentFixture f;
    std::vector<std::string> named = {"boy_character", "girl_character", "Props/SpawnEffect"};
    for (int id = 0; id <= 20; ++id) named.push_back("CatchAnimals/Animals" + std::to_string(id));
    for (const auto& path : named) EXPECT_TRUE(Resources::Has(path)) << path;
    // Ids run from 0 to 20, so 21 is the first that must not resolve.
    EXPECT_FALSE(Resources::Has("CatchAnimals/Animals21"));
    for (const auto& path : TemplatePaths()) {
        GameObject* o = f.make(path);
        ASSERT_TRUE(o) << path;
        // Keeps what follows the last slash: "Props/SpawnEffect" gives "SpawnEffect", and a path
        // without a slash stays whole.
        std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        EXPECT_EQ(o->name, leaf + "(Clone)");
        auto renderers = o->GetComponentsInChildren<MeshRenderer>(true);
        EXPECT_FALSE(renderers.empty()) << path;
        for (auto* r : renderers) {
            ASSERT_TRUE(r->meshForDrawing()) << path << " " << r->gameObject()->path();
            // Validate answers with an empty text for a sound mesh; otherwise its text appears in
            // the failure.
            EXPECT_EQ(r->meshForDrawing()->Validate(), "") << path << " " << r->gameObject()->path();
            EXPECT_TRUE(r->sharedMaterial) << path;
        }
    }
}

TEST(Content, EveryCatHasTheDocumentedPartsAndStandsOnItsPaws) {
    ContentFixture f;
    for (int id = 0; id < kCatTemplateCount; ++id) {
        GameObject* cat = f.make(AnimalPath(id));
        ASSERT_TRUE(cat);
        for (const char* part : kCatPartNames) {
            GameObject* p = findPart(cat, part);
            ASSERT_TRUE(p) << id << " lacks " << part;
            EXPECT_TRUE(p->GetComponent<MeshRenderer>()) << id << " " << part;
        }
        EXPECT_TRUE(findPart(cat, "Head")->GetComponent<Swap_Tex>()) << id;
        // Paws on the ground, and nothing below it.
        for (const char* leg : {"Leg_FL", "Leg_FR", "Leg_BL", "Leg_BR"})
            EXPECT_NEAR(findPart(cat, leg)->GetComponent<MeshRenderer>()->bounds().min().y, 0, 0.002f) << id << " " << leg;
        // Covers the tail, body and head as well as the legs, so a drooping tail cannot reach
        // through the floor unnoticed.
        EXPECT_GT(worldBounds(cat).min().y, -0.002f) << id;
    }
}

TEST(Content, BreedsDifferInBuildEarsAndTail) {
    ContentFixture f;
    // Breed b has the templates 3b to 3b + 2, so b * 3 picks its first one. Width lies along x and
    // length along z.
    auto ratio = [&](Breed b) {  // body width over length
        Bounds body = findPart(f.make(AnimalPath(static_cast<int>(b) * 3)), "Body")->GetComponent<MeshRenderer>()->bounds();
        return body.size().x / body.size().z;
    };
    EXPECT_GT(ratio(Breed::BritishShortHair), ratio(Breed::AmericanShorthair));
    EXPECT_GT(ratio(Breed::AmericanShorthair), ratio(Breed::Abyssinian));
    EXPECT_GT(ratio(Breed::BritishShortHair), ratio(Breed::RussianBlue));

    // Measured in the meshes' own space, where a tail tilted by its transform still has its length
    // along y. World bounds would mix length with thickness.
    auto tailSlenderness = [&](int id) {  // length along the tail over its thickness
        GameObject* cat = f.make(AnimalPath(id));
        auto size = [&](const char* part) { return findPart(cat, part)->GetComponent<MeshRenderer>()->meshForDrawing()->bounds().size(); };
        return (size("Tail").y + size("TailTip").y) / size("Tail").x;
    };
    // For an ear tilted straight forwards this is the sine of the lean: upright gives 0, 0.2 is
    // about 12 degrees and 0.7 about 44.
    auto earForward = [&](int id) {  // how far the ear tip leans forwards (+z) from upright
        return findPart(f.make(AnimalPath(id)), "Ear_L")->transform()->up().z;
    };
    for (int id = 0; id < kCatTemplateCount; ++id) {
        const CatLook& look = CatLookFor(id);
        // Integer division groups the ids in threes: 0 to 2 are breed 0, and 20 is breed 6.
        EXPECT_EQ(static_cast<int>(look.breed), id / 3);
        bool bob = look.breed == Breed::Japanesebobtail;
        // The limits 1.7 and 2.0 leave a gap, so a tail that is neither clearly a bob nor clearly
        // long fails for either kind of breed.
        if (bob) {
            EXPECT_LT(tailSlenderness(id), 1.7f) << id;
        } else {
            EXPECT_GT(tailSlenderness(id), 2.0f) << id;
        }
        if (look.breed == Breed::ScottishFold) {
            EXPECT_GT(earForward(id), 0.7f) << id;
        } else {
            EXPECT_LT(earForward(id), 0.2f) << id;
        }
    }
}

TEST(Content, FiguresHaveEverySlotWithSeveralChoices) {
    ContentFixture f;
    for (const char* path : {"boy_character", "girl_character"}) {
        GameObject* fig = f.make(path);
        ASSERT_TRUE(fig);
        for (const char* part : kFigurePartNames) EXPECT_TRUE(fig->transform()->Find(part)) << path << " " << part;
        // One index g ties together the group names, the choice counts, the outfit passed to
        // ShowOutfit and expectShown, so all four must keep the same slot order.
        for (size_t g = 0; g < kFigureGroupNames.size(); ++g) {
            Transform* group = fig->transform()->Find(kFigureGroupNames[g]);
            ASSERT_TRUE(group) << path << " " << kFigureGroupNames[g];
            EXPECT_EQ(group->childCount(), kFigureChoiceCounts[g]) << kFigureGroupNames[g];
            EXPECT_GE(group->childCount(), 3);
        }
        // Glasses 0 is none; each slot then shows exactly its chosen object.
        ASSERT_TRUE(ShowOutfit(*fig, {3, 2, 1, 0, 2, 3}));
        // Slot 3 expects -1 because choice 0 means none there: no child index equals -1, so its
        // children must be hidden. In the other slots the choice is the child's own index.
        const std::array<int, 6> expectShown = {3, 2, 1, -1, 2, 3};
        for (size_t g = 0; g < kFigureGroupNames.size(); ++g) {
            Transform* group = fig->transform()->Find(kFigureGroupNames[g]);
            for (int k = 0; k < group->childCount(); ++k)
                EXPECT_EQ(group->GetChild(k)->gameObject()->activeSelf(), k == expectShown[g]) << kFigureGroupNames[g] << " " << k;
        }
        EXPECT_FALSE(ShowOutfit(*fig, {4, 0, 0, 0, 0, 0}));  // hair has four choices: 0..3
        // A refused outfit must leave the hair as it was: child 3 was shown by the accepted call
        // above.
        EXPECT_TRUE(fig->transform()->Find("hairGroup")->GetChild(3)->gameObject()->activeSelf());
    }
}

TEST(Content, DressPiecesFollowTheAnimatedBodyPart) {
    ContentFixture f;
    GameObject* boy = f.make("boy_character");
    f.step();
    Transform* arm = boy->transform()->Find("Arm_L");
    arm->setLocalEulerAngles({40, 0, 0});
    // Gives the clothes a step in which to take over the arm's new angle.
    f.step();
    // The coats are checked without being put on first, so a coat that is not shown must follow
    // the arm too.
    for (const char* coat : {"Coat_0", "Coat_1", "Coat_2", "Coat_3"}) {
        Transform* sleeve = boy->transform()->Find(std::string("upbodyGroup/") + coat + "/Sleeve_L");
        ASSERT_TRUE(sleeve) << coat;
        EXPECT_NEAR(sleeve->localEulerAngles().x, 40, 0.01f);
        EXPECT_NEAR(glm::length(sleeve->position() - arm->position()), 0, 1e-5f);
    }
}

TEST(Content, SwapTexShowsTheSecondTextureBrieflyEveryInterval) {
    ContentFixture f;
    GameObject* cat = f.make(AnimalPath(0));
    auto* blink = findPart(cat, "Head")->GetComponent<Swap_Tex>();
    auto* head = blink->GetComponent<MeshRenderer>();
    // With phase 0 a cycle lasts interval + swapTime = 1.25 s, so the second texture shows from
    // 1.00 to 1.25 s and again from 2.25 to 2.50 s. The later checks fall just after 1.05, 1.30
    // and 2.30 s. A cycle of interval alone would already be back on tex1 at 2.30 s.
    blink->phase = 0;
    blink->interval = 1;
    blink->swapTime = 0.25f;
    f.step();
    EXPECT_EQ(head->sharedMaterial->mainTexture, blink->tex1);
    f.stepSeconds(1.05);
    EXPECT_TRUE(blink->showingSecond());
    EXPECT_EQ(head->sharedMaterial->mainTexture, blink->tex2);
    f.stepSeconds(0.25);
    EXPECT_EQ(head->sharedMaterial->mainTexture, blink->tex1);
    f.stepSeconds(1.0);
    EXPECT_EQ(head->sharedMaterial->mainTexture, blink->tex2);
    // If both were the same texture, the comparisons above could not tell one state from the
    // other.
    EXPECT_NE(blink->tex1, blink->tex2);
}

TEST(Content, EffectsPlayAndDieOutWhileTheMarkerWaitsForATap) {
    ContentFixture f;
    for (const char* path : {"Props/SpawnEffect", "Props/CaptureEffect", "Props/SupplyReleaseEffect"}) {
        auto* ps = f.make(path)->GetComponent<ParticleSystem>();
        ASSERT_TRUE(ps) << path;
        f.step();
        EXPECT_TRUE(ps->isPlaying()) << path;
        EXPECT_GT(ps->particleCount(), 0) << path;
        f.stepSeconds(3);  // their copies are removed after 3 s or later
        EXPECT_FALSE(ps->IsAlive()) << path;
    }
    auto* marker = f.make("Props/ClickMarker")->GetComponent<ParticleSystem>();
    f.step();
    // Unlike the effects above, the marker stays idle after it is made and gives its 16 particles
    // once Play is called.
    EXPECT_FALSE(marker->IsAlive());
    marker->Play();
    f.step();
    EXPECT_EQ(marker->particleCount(), 16);
}

// The map music must hold 8 * 4 * 60 / 104, about 18.46 s, of frames, cut to a whole number. A
// part of a bar left over would break the beat where the loop restarts.
TEST(Content, SoundsAreMadeOnFirstLoadAndLoopsAreWholeBars) {
    ContentFixture f;
    auto worker = SynthesizeSoundsOnWorker();  // racing the loads below: each clip is made once
    std::set<size_t> cryLengths;
    for (const auto& path : SoundPaths()) {
        auto clip = Resources::LoadClip(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_EQ(clip->frequency(), kSoundRate);
        float peak = 0;
        // Channel 0 alone is measured. The limits below refuse a clip that is nearly silent and
        // one that goes beyond full scale.
        for (size_t i = 0; i < clip->frames(); ++i) peak = std::max(peak, std::abs(clip->Sample(i, 0)));
        EXPECT_GT(peak, 0.3f) << path;
        EXPECT_LE(peak, 1.0f) << path;
        // Comparing the handles shows that a second load returns the clip already made, whether
        // the worker or this loop made it.
        EXPECT_EQ(Resources::LoadClip(path), clip) << "made again: " << path;
        // rfind with position 0 is a prefix test. The lengths go into a set, so two breeds with
        // equally long cries would leave it smaller than kBreedCount.
        if (path.rfind("Sounds/Cry_", 0) == 0) cryLengths.insert(clip->frames());
    }
    EXPECT_EQ(cryLengths.size(), static_cast<size_t>(kBreedCount));  // every breed its own voice
    for (int b = 0; b < kBreedCount; ++b) EXPECT_TRUE(Resources::Has(CryPath(b)));
    // 8 bars of 4 beats at 104 beats a minute.
    EXPECT_EQ(Resources::LoadClip("Sounds/BGM_Map")->frames(), static_cast<size_t>(8 * 4 * 60.0f / 104 * kSoundRate));
    worker.get();
}

}  // namespace
}  // namespace game::content
