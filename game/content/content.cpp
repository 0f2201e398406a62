/*
 * Ties resource paths to the functions that build or synthesize what they name. A single table of
 * prop paths and builders feeds both the public path lists and the registration, so a new row
 * there reaches both. Registration only hands callbacks to Resources, while the two worker
 * functions make sounds and cat textures ahead of their first use.
 */
#include "game/content/content.h"

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "game/content/cat_model.h"
#include "game/content/cat_textures.h"
#include "game/content/figure_model.h"
#include "game/content/props.h"
#include "game/content/sounds.h"

#include <fmt/format.h>

#include <utility>

namespace game::content {
namespace {
using Builder = void (*)(engine::GameObject&);

const std::vector<std::pair<std::string, Builder>>& props() {
    // Built on the first call, so nothing depends on the order in which globals are initialised
    // across files.
    static const std::vector<std::pair<std::string, Builder>> p = {
        {"Props/SupplyPoint", BuildSupplyPoint},
        {"Props/Ball", BuildBall},
        {"Props/YarnBall", BuildYarnBall},
        {"Props/Bone", BuildBone},
        {"Props/Candy", BuildCandy},
        {"Props/RewardBox", BuildRewardBox},
        {"Props/CatchRing", BuildCatchRing},
        {"Props/Bench", BuildBench},
        {"Props/Tree", BuildTree},
        {"Props/Lamp", BuildLamp},
        {"Props/Fence", BuildFence},
        {"Props/CatTower", BuildCatTower},
        {"Props/FoodBowl", BuildFoodBowl},
        {"Props/SpawnEffect", BuildSpawnEffect},
        {"Props/CaptureEffect", BuildCaptureEffect},
        {"Props/SupplyReleaseEffect", BuildSupplyReleaseEffect},
        {"Props/ClickMarker", BuildClickMarker},
    };
    return p;
}
}  // namespace

std::string AnimalPath(int templateId) { return fmt::format("CatchAnimals/Animals{}", templateId); }

const std::vector<std::string>& PropPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (auto& [path, build] : props()) out.push_back(path);
        return out;
    }();
    return paths;
}

const std::vector<std::string>& TemplatePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        // The cats and figures are named here and again in RegisterContent, so a change to one has
        // to be made in the other; the props follow from the table.
        for (int id = 0; id < kCatTemplateCount; ++id) out.push_back(AnimalPath(id));
        out.push_back("boy_character");
        out.push_back("girl_character");
        for (auto& p : PropPaths()) out.push_back(p);
        return out;
    }();
    return paths;
}

std::future<void> SynthesizeSoundsOnWorker() {
    // launch::async forces a thread of its own; the default policy could put the work off until
    // someone waits on the future.
    return std::async(std::launch::async, [] {
        // The map's music first: its display takes the clip while the bar fills, and would make
        // it itself (or wait for it) behind the catch music otherwise.
        engine::Resources::LoadClip("Sounds/BGM_Map");
        engine::Resources::SynthesizeAllClips();
    });
}

std::jthread PaintCatsOnWorker() { return PaintEveryLookOnWorker(); }

void RegisterContent() {
    static bool done = false;
    // The gallery scenes call this as well, so whoever comes first registers and later callers
    // return here.
    if (done) return;
    done = true;
    using engine::Resources;
    // The id is captured by value because the callback outlives the loop variable.
    for (int id = 0; id < kCatTemplateCount; ++id)
        Resources::RegisterTemplate(AnimalPath(id), [id](engine::GameObject& o) { BuildCat(o, CatLookFor(id)); });
    Resources::RegisterTemplate("boy_character", [](engine::GameObject& o) { BuildFigure(o, FigureKind::Boy); });
    Resources::RegisterTemplate("girl_character", [](engine::GameObject& o) { BuildFigure(o, FigureKind::Girl); });
    for (auto& [path, build] : props()) Resources::RegisterTemplate(path, build);
    for (const auto& path : SoundPaths())
        Resources::RegisterClip(path, [path] { return SynthesizeSound(path); });
}

}  // namespace game::content
