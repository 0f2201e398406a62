#pragma once
// The one long-lived owner of the player's state: opens the game-data store on creation, keeps
// the profile, the tables and the timer and marker lists, and offers every operation through
// which the game grants items and experience, runs cool-downs, decays energy and paces adverts.
#include "engine/math/types.h"
#include "game/core/pokemon_info.h"
#include "game/core/records/records.h"
#include "game/core/shared_types.h"
#include "game/core/singleton.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class SimpleSupplyPoint;

// An animal placed on the map; kept in `pokemon` for the whole run.
struct SimpleAnimalDate {
    int pokemon_id = 0;
    std::string nameSet;
    MarkerType markerType = MarkerType::POKEMON;
    engine::Vector3 position{0, 0, 0};
    std::shared_ptr<PokemonInfo> pokemonInfo;
};

class GameDataManager : public Singleton<GameDataManager> {
public:
    static constexpr const char* kTypeName = "GameDataManager";
    static constexpr double R = 6371.0;
    static constexpr double Deg2Rad = 0.017453292519943295;
    // Half an hour of absence costs a tenth of the energy.
    static constexpr int kDecayStepSeconds = 1800;
    static constexpr int kTimerLifetimeSeconds = 300;
    // How often a save the disk refused is tried again.
    static constexpr float kSaveRetrySeconds = 10;

    std::vector<GDEpokemonDataData> pokemondatas;
    std::optional<GDEUserData> userData;
    std::vector<GDEExperienceData> xpDatas;
    std::vector<GDEPokemonPowerUpData> pokemonPowerUpData;
    bool registered = false;
    bool isAddedXP = false;
    int addedXP = 0;
    bool isLevelUp = false;
    engine::Vector2 currentPlayerPosition{0, 0};
    std::optional<GDEMarkerInfoData> markerInfo;
    std::optional<GDEMarkerInfoListData> markerInfoList;
    std::shared_ptr<PokemonInfo> CurrentCatchPokemonInfo;
    std::optional<GDETimerListData> timerList;
    std::map<std::string, SimpleAnimalDate> pokemon;
    bool isCharacterStop = false;
    std::vector<engine::Ref<engine::GameObject>> supplyList;
    float moveDistance = 0;
    std::optional<GDEpokemonDataData> userTakePokemon;
    bool IsFirstShowNoGps = true;
    int CatchProbability = 3;
    bool IsUseLure = false;
    bool IsUseMagicBoots = false;
    int MagicBootsExistTime = 180;
    int SceneChangeTimes = 0;
    int ShowSceneAdsTimes = 1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // Profile and tables.
    GDEUserData& getUser();
    bool getRegisterdState() const { return registered; }
    void submitUserData(const std::string& nickname, int gender, const std::string& startdate);
    std::vector<GDEpokemonDataData> getPokemonDataList();
    const std::vector<GDEPokemonPowerUpData>& getPokemonPowerUpDataList() const { return pokemonPowerUpData; }
    GDEPokemonPowerUpData getPokemonPowerUpData(int pokemonLevel) const;
    static std::string getItemKey(int index);
    void setCatchDate(int id, const std::string& catchdate);
    std::string ConvertDateTimeInt() const;

    // Experience.
    int getNeedXP();
    void addSummaryData(int xp, int catalyst, int evolve);
    int getAddedXP() const { return addedXP; }
    void resetXPState();
    int maxLevel() const { return static_cast<int>(xpDatas.size()); }

    // Items and settings.
    void addPokemonBall(int count);
    void addCoin(int count);
    void addCloseCandy(int count);
    void addLure(int count);
    int getLure();
    int getSoundState();
    void setSoundState(int state);
    int getMusicState();
    void setMusicState(int state);

    // Encounter hand-over.
    void setCurrentPokemonInfo(std::shared_ptr<PokemonInfo> info) { CurrentCatchPokemonInfo = std::move(info); }
    std::shared_ptr<PokemonInfo> getCurrentPokemonInfo() const { return CurrentCatchPokemonInfo; }

    // Supply points and cool-downs.
    void setMarkerState(const SimpleSupplyPoint& marker3d);
    void insertTimer(const std::string& key, int time);
    int getInactiveTime(const std::string& place_id) const;
    void checkInactiveTime();
    void RemoveTimer(const std::string& place_id);

    // Energy and walking.
    void updatePokemonsHp();
    // The companion: the collection record whose animal the profile's `UserTakePokemon` names
    // (the detail panel's take-along switch stores it), or none.
    std::optional<GDEpokemonDataData>& getUserTakePokemon();
    void UpdateUserTakePokemonDate();
    static double DistanceBetweenPointsD(const engine::Vector3& point1, const engine::Vector3& point2);

    // Flags in the stored preferences (the setters ignore their argument).
    bool IsFirstCatch() const;
    void setIsFirstCatch(bool);
    bool IsGuideShow() const;
    void setIsGuideShow(bool);
    bool IsInDoorPointShow() const;
    void setIsInDoorPointShow(bool);

    // Advert pacing: every read counts.
    bool CanShowAds();

    // Epoch seconds now, as the 32-bit stamp the records keep.
    static int32_t Now();
    // Saves the store and the preferences; a refused save is retried every kSaveRetrySeconds.
    void Save();

private:
    void retrySave();
    static bool savePending();
    bool closing_ = false;
    void openData();
    void stampLastLogin();
    void writeTimers();
};

}  // namespace game
