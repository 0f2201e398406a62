#pragma once
// The catch encounter's screen: ball and bait counters, the bait button, the camera-picture
// switch, snapshots, the controls hidden while a ball is in play, and after a capture the
// banner followed by the animal's detail panel and the experience it earned.
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/sched/coroutine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/catch/ar_camera_controller.h"
#include "game/catch/catch_range.h"
#include "game/catch/catch_screen.h"
#include "game/catch/thrower_choice.h"
#include "game/core/records/records.h"
#include "game/core/toggle_scripte.h"

#include <memory>

namespace game {

class UICatchController : public CatchScreen {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    // The capture sequence: a wait, the banner's fade in and its hold, the fade out and a wait;
    // the fades run during the waits, so the panels come kSequenceSeconds after the capture.
    static constexpr float kBannerDelay = 1, kBannerFade = 0.5f, kBannerHold = 1, kAfterBanner = 1;
    static constexpr float kSequenceSeconds = kBannerDelay + kBannerHold + kAfterBanner;
    static constexpr float kInfoPanelSlideSeconds = 0.2f;
    // The experience of a capture of a template never caught before.
    static constexpr int kFirstCatchXP = 500;
    static constexpr const char* kFirstCatchTitle = "Once Caught";
    static constexpr const char* kCatchTitle = "Caught";

    engine::Ref<ARCameraController> arcontroller;
    engine::Ref<CatchRange> CatchRangeSet;
    engine::Ref<ToggleScripte> ARToggle;
    engine::Ref<engine::GameObject> catchPanel, photopanel;
    // Stays out of the snapshot with the other controls.
    engine::Ref<engine::GameObject> BackButton;
    engine::Ref<engine::TextureWidget> PhotoShow;
    engine::Ref<engine::GameObject> GotCha, PokemonInfoPanel, showXPPanel;
    engine::Ref<engine::Label> getXPTitle, XPValue, BoneCount, BaitCount;
    engine::Ref<engine::GameObject> nomorePokemonBall, Point_MissLabel, Point_Release, CommonPanel;
    Clip BGM, actionButtonEFX, ConfrimButtonEFX, CancleButtonEfX, CameraEFX;
    // The stage's two throwers (one is shown at a time) and the switch's caption.
    engine::Ref<engine::GameObject> BallThrower, BoneThrower;
    engine::Ref<engine::Button> ThrowerButton;
    Thrower thrower = Thrower::Ball;

    GDEUserData* userData = nullptr;
    // Baits used since the map scene was loaded, across encounters; the bone thrower adds them
    // to its capture draw.
    int UseBaitsCount = 0;

    void OnEnable() override;
    void OnDisable() override;
    void setBoneCount() override;
    void ClickUseBaits();
    void ChangeARToggle();
    // The thrower switch: ball <-> bone, stored for the next encounters.
    void ChangeThrower();
    void tackPhoto();
    void closePhoto();
    void showCatchLabel(std::shared_ptr<PokemonInfo> pokemoninfo, int getXP) override;
    void closeGetXPPanel();
    void showNomorePokmeonBall() override;
    void ShowUI() override;
    void HideUI() override;
    int useBaitsCount() const override { return UseBaitsCount; }
    engine::GameObject* missNotice() const override { return Point_MissLabel.get(); }
    engine::GameObject* releaseNotice() const override { return Point_Release.get(); }
    bool noMoreBallsShowing() const override;
    void backToMapScene();
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::Coroutine catchSequence(std::shared_ptr<PokemonInfo> pokemoninfo, int getXP);
    void play(const Clip& clip) const;
    void setBaitLabel();
    void applyThrower();
};

}  // namespace game
