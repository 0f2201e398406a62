// Every screen of a first start wears the shared look: from the splash through the loading
// screen and the registration to the map (its HUD, pop-ups, guide, catch screen and detail panel), the permission
// question and the save notice, each colour a widget is drawn in is one of the style's.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "game/avatar/ui_register_controller.h"
#include "game/core/ui_style.h"
#include "game/game.h"
#include "game/hud/ui_map_controller.h"
#include "game/scenes/boot_scenes.h"
#include "kits/kits.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {
using engine::Color;
using engine::GameObject;

// The game's own UI roots; the map's labels and credit and the advert overlay belong to the kits.
const std::set<std::string> kGameRoots = {"SplashRoot", "LoadingRoot",   "PermissionRoot",  "SaveNoticeRoot",
                                          "RegisterUIRoot", "MapUIRoot", "MapLocationUI", "SupplyCloseUpUI",
                                          "InDoorUIRoot"};

// In the palette in any opacity: a veil is black at its darkness, a quiet text white at 70 %.
bool inPalette(const Color& c) {
    for (const Color& p : game::ui_style::kPalette)
        if (std::abs(p.r - c.r) < 1e-4f && std::abs(p.g - c.g) < 1e-4f && std::abs(p.b - c.b) < 1e-4f) return true;
    return false;
}

struct SeenLook {
    std::set<std::string> roots;
    std::vector<std::string> offPalette;
    int colours = 0;
};

void check(SeenLook& seen, const GameObject* o, const char* what, const Color& c) {
    ++seen.colours;
    if (!inPalette(c))
        seen.offPalette.push_back(o->path() + " " + what + " (" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                                  std::to_string(c.b) + ")");
}

// The colours of every widget under the game's roots in the loaded scenes, shown or not.
void look(SeenLook& seen) {
    for (engine::Scene* scene : engine::Scene::LoadedScenes())
        scene->ForEachObject([&](GameObject* o) {
            const std::string path = o->path();
            const std::string root = path.substr(0, path.find('/'));
            if (!kGameRoots.count(root)) return;
            seen.roots.insert(root);
            if (auto* l = o->GetComponent<engine::Label>()) check(seen, o, "text", l->style.color);
            if (auto* p = o->GetComponent<engine::Panel>()) {
                if (p->drawBackground) check(seen, o, "background", p->color);
                if (p->borderWidth > 0) check(seen, o, "border", p->borderColor);
            }
            if (auto* b = o->GetComponent<engine::Button>()) {
                check(seen, o, "button", b->normalColor);
                if (!b->text.empty()) check(seen, o, "button text", b->textStyle.color);
            }
            if (auto* t = o->GetComponent<engine::Toggle>()) check(seen, o, "tick", t->checkColor);
            if (auto* s = o->GetComponent<engine::Sprite>()) check(seen, o, "sprite", s->color);
            if (auto* bar = o->GetComponent<engine::ProgressBar>()) {
                check(seen, o, "bar", bar->backgroundColor);
                check(seen, o, "bar fill", bar->fillColor);
            }
        });
}
}  // namespace

TEST(UiLook, EveryScreenOfAFirstStartWearsTheSharedColours) {
    testing_support::GameDataFixture data;
    kits::RegisterKits();
    game::RegisterGame();
    data.Restart(0);
    auto& f = data.scene();
    SeenLook seen;
    game::StartIn("SplashScene");
    f.step();
    look(seen);
    ASSERT_TRUE(f.stepUntil([&] { return f.activeScene() == "LodingScene"; }, 10));
    look(seen);
    // A fresh profile registers first, then the map opens.
    ASSERT_TRUE(f.stepUntil([&] { return f.activeScene() == game::kRegisterScene; }, 300));
    f.step(2);
    auto* registration = f.find<game::UIRegisterController>();
    ASSERT_NE(registration, nullptr);
    registration->onSelectButtonClick();
    registration->nickname->SetText("Tester");
    registration->onSetEndButtonClick();
    look(seen);
    registration->yesSetEnd();
    ASSERT_TRUE(f.stepUntil([&] { return f.activeScene() == "MapScene"; }, 300));
    f.step(2);
    look(seen);
    // The cat park, from the map's menu.
    auto* hud = f.find<game::UIMapController>();
    ASSERT_NE(hud, nullptr);
    hud->GotoCatPark();
    ASSERT_TRUE(f.stepUntil([&] { return f.activeScene() == "InDoorScene"; }, 300));
    f.step(2);
    look(seen);
    EXPECT_EQ(seen.roots, kGameRoots) << "every screen was looked at";
    EXPECT_GT(seen.colours, 200);
    for (const std::string& off : seen.offPalette) ADD_FAILURE() << off << " is not one of the style's colours";
}
