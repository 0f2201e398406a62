#pragma once
// The encounter's stage as the map scene holds it, opened on one animal, with a catch screen
// that records what the throwers ask of it, and a flick made of real pointer events.
#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/catch/catch_range.h"
#include "game/catch/catch_screen.h"
#include "game/catch/drop_pokemon_ball.h"
#include "game/content/content.h"
#include "game/scenes/catch_scene_root.h"
#include "support/game_data_fixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace catch_testing {

class RecordingCatchScreen : public game::CatchScreen {
public:
    int hides = 0, shows = 0, boneCounts = 0, noMoreBalls = 0;
    std::vector<int> labels;  // the experience of each showCatchLabel
    void HideUI() override { ++hides; }
    void ShowUI() override { ++shows; }
    void setBoneCount() override { ++boneCounts; }
    void showNomorePokmeonBall() override { ++noMoreBalls; }
    void showCatchLabel(std::shared_ptr<game::PokemonInfo>, int getXP) override { labels.push_back(getXP); }
};

struct CatchFixture {
    testing_support::GameDataFixture data;
    engine::GameObject* root = nullptr;
    RecordingCatchScreen* screen = nullptr;
    std::shared_ptr<game::PokemonInfo> animal;

    explicit CatchFixture(int templateId = 4, int balls = 10) {
        game::content::RegisterContent();
        game::GameDataManager& g = data.gdm();
        g.getUser().User_pokemonball = balls;
        auto* ui = engine::GameObject::Create("CatchUI");
        ui->setTag(game::CatchScreen::kTag);
        screen = ui->AddComponent<RecordingCatchScreen>();
        animal = std::make_shared<game::PokemonInfo>(templateId, 5);
        g.setCurrentPokemonInfo(animal);
        root = game::BuildCatchSceneRoot();
        root->SetActive(true);
        step(2);
    }
    // Closes the encounter and opens it again on `next` (the same animal when null).
    void reopen(std::shared_ptr<game::PokemonInfo> next = nullptr, int ballsNow = 10) {
        ring()->Exit();
        root->SetActive(false);
        step();
        if (next) animal = next;
        gdm().setCurrentPokemonInfo(animal);
        gdm().getUser().User_pokemonball = ballsNow;
        root->SetActive(true);
        step(2);
    }
    // The flick the stage is tuned for: half the screen's height up in a quarter second.
    void brisk() { flick(0, static_cast<float>(engine::Screen::height()) * 0.5f, 15); }
    bool captured() const { return ball()->capturedThrow() != 0 && ball()->capturedThrow() == ball()->throws(); }
    void step(int frames = 1) { data.scene().step(frames); }
    void stepSeconds(double s) { data.scene().stepSeconds(s); }
    game::GameDataManager& gdm() { return data.gdm(); }
    game::DropPokemonBall* ball() const { return engine::FindObjectOfType<game::DropPokemonBall>(); }
    game::CatchRange* ring() const { return engine::FindObjectOfType<game::CatchRange>(); }
    int balls() { return gdm().getUser().User_pokemonball.get(); }

    engine::Vector2 ballOnScreen() const {
        engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(ball()->transform()->position());
        return {p.x, p.y};
    }
    // A press on the ball, moved by (dx, dy) input pixels (y up) over `frames` frames, then
    // released on the next frame.
    void flick(float dx, float dy, int frames) {
        using T = engine::InputEvent::Type;
        engine::Vector2 from = ballOnScreen();
        engine::Input::Enqueue({T::MouseMove, 0, from});
        engine::Input::Enqueue({T::MouseDown, 0, from});
        step();
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            engine::Input::Enqueue({T::MouseMove, 0, from + engine::Vector2{dx, dy} * t});
            step();
        }
        engine::Input::Enqueue({T::MouseUp, 0, from + engine::Vector2{dx, dy}});
        step();
    }
};

}  // namespace catch_testing
