// A player with 350 coins buys each of the five items in the shop by tapping its offer and the
// confirmation's Buy, the last purchase taking exactly the coins left; an offer then costs more
// than the 0 coins held and is refused with the not-enough-coins pop-up. The profile and the top
// bar's counters follow each purchase, and a restart on the same data folder reads every count.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {
using Section = testing_support::ScriptSection;

// In the order bought, with what each costs and adds in the shipped data set.
struct Purchase {
    // The offer is the widget's name under the shop panel and also the name of the script section
    // dumped after its purchase; the item is the name looked for in the log, and the field is the
    // profile key whose number grows by the count.
    const char* offer;
    const char* item;
    const char* field;
    int count, cost;
};
// The coins held after each row run 350, 310, 260, 200, 120, 0. Each row is bought once, so its
// field ends at the starting value plus its count.
const Purchase kPurchases[] = {
    {"offer_balls_10", "Catch Ball", "User_pokemonball", 10, 40}, {"offer_candy_5", "Close Candy", "User_close_candy", 5, 50},
    {"offer_bait_3", "Bait", "BaitCount", 3, 60},                 {"offer_lure_1", "Lure", "LureCount", 1, 80},
    {"offer_boots_1", "Magic Boots", "BootsCount", 1, 120},
};
// This must stay the sum of the costs above: with more, the last offer would not bring the coins
// to 0; with less, a purchase could not be paid for.
constexpr int kCoins = 40 + 50 + 60 + 80 + 120;

std::string firstRun() {
    // No advert follows the shop's close: the panel closes at once.
    std::string s = "ads none\n" + testing_support::kFirstMapStart + R"(wait 0.5
echo "== start"
dump profile
tap-widget MapUIRoot/mainPanel/MenuDock/mainButton
wait 0.5
tap-widget MapUIRoot/mainPanel/MenuDock/mainButtonPanel/Shop
wait 0.5
)";
    // Every purchase is dumped under its own offer's name, so the test can look up the state right
    // after it, before the next one changes the coins.
    for (const Purchase& p : kPurchases)
        s += std::string("tap-widget MapUIRoot/shopPanel/") + p.offer + "\nwait 0.2\ntap-widget MapUIRoot/buyConfirm/Card/BuyButton\nwait 0.2\n" +
             "echo \"== " + p.offer + "\"\ndump profile\ndump scene\n";
    // The first offer is tapped again with 0 coins, and no Buy tap follows, since the confirmation
    // is not expected to open.
    s += R"(tap-widget MapUIRoot/shopPanel/offer_balls_10
wait 0.2
echo "== refused"
dump profile
dump scene
tap-widget MapUIRoot/nocoin/Card/OkButton
wait 0.2
tap-widget MapUIRoot/shopPanel/CloseButton
wait 0.6
echo "== closed"
dump scene
echo "== log"
dump log
quit
)";
    return s;
}

// This run buys nothing, so the counts it dumps can only come from what the first run left in the
// data folder.
const char* kSecondRun = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.2
echo "== restarted"
dump profile
dump scene
quit
)";

// Reads the number straight from the text of the profile line: for User_coin, a line holding
// "User_coin":310 gives 310. The field goes into the pattern as it is, so it must hold no regex
// characters.
int profileNumber(const Section& s, const std::string& field) {
    for (const auto& l : s.lines)
        if (l.starts_with("{\"User1\"")) {
            std::smatch m;
            if (std::regex_search(l, m, std::regex("\"" + field + "\":(-?[0-9]+)"))) return std::stoi(m[1]);
        }
    // A missing field gives a number far from any real count, so comparing it with an expected
    // count fails instead of passing as 0.
    return -1000;
}
// The display's counters, as `dump scene` shows them on the UI root.
std::string hudLine(const Section& s) {
    // The space and bar after the name end the path, which picks the root's own line and not one
    // of its children's.
    const std::string* l = s.find("MapUIRoot |");
    return l ? *l : std::string();
}
// False means either inactive or absent from the dump.
bool shows(const Section& s, const std::string& object) {
    const std::string* l = s.find("MapUIRoot/" + object + " |");
    return l && l->find("| active |") != std::string::npos;
}
}  // namespace

TEST(ShopScript, BuyEachItemRefuseWithoutCoinsAndEveryCountOutlivesARestart) {
    testing_support::TempDir dir;
    nlohmann::json set = nlohmann::json::parse(std::ifstream(std::filesystem::path(PURRSUIT_SOURCE_DIR) / "data" / "gamedata.json"));
    // Only the starting coins change, and only in a copy inside the temporary folder; prices and
    // counts stay those of the shipped data.
    for (auto& item : set["items"])
        if (item["key"] == "User1") item["fields"]["User_coin"] = kCoins;
    // The unnamed stream is destroyed at the end of the statement, so the file is complete before
    // the game reads it.
    std::ofstream(dir / "gamedata.json") << set.dump();
    // Both runs share one data folder, which is what makes the second a restart; the script file
    // is overwritten each time.
    auto run = [&](const std::string& script) {
        std::ofstream(dir / "run.script") << script;
        return testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " + (dir / "run.script").string() +
                                           " --data-dir " + (dir / "data").string() + " --data-set " + (dir / "gamedata.json").string() +
                                           " 2>/dev/null");
    };

    auto first = run(firstRun());
    // On failure the last 3000 characters are shown, where the run stopped.
    ASSERT_EQ(first.code, 0) << first.out.substr(first.out.size() > 3000 ? first.out.size() - 3000 : 0);
    auto s = testing_support::ScriptSections(first.out);
    const Section& start = s["start"];
    ASSERT_EQ(profileNumber(start, "User_coin"), kCoins);
    int coins = kCoins;
    for (const Purchase& p : kPurchases) {
        SCOPED_TRACE(p.offer);
        const Section& after = s[p.offer];
        coins -= p.cost;
        EXPECT_EQ(profileNumber(after, "User_coin"), coins);
        EXPECT_EQ(profileNumber(after, p.field), profileNumber(start, p.field) + p.count);
        const std::string hud = hudLine(after);
        EXPECT_NE(hud.find("coins=" + std::to_string(coins)), std::string::npos) << hud;
        // The counter is compared with the profile of the same dump, so it is also checked after
        // purchases that leave it unchanged.
        EXPECT_NE(hud.find("boots=" + std::to_string(profileNumber(after, "BootsCount"))), std::string::npos) << hud;
        EXPECT_NE(hud.find("lures=" + std::to_string(profileNumber(after, "LureCount"))), std::string::npos) << hud;
        EXPECT_FALSE(shows(after, "buyConfirm"));
        EXPECT_FALSE(s["log"].containing(std::string("itemname:") + p.item).empty());
    }
    EXPECT_EQ(coins, 0) << "the boots took exactly the coins left";
    EXPECT_EQ(s["log"].containing("itemCount:").size(), 1u) << "the balls' purchase names its count";
    EXPECT_FALSE(s["log"].containing("itemCount:10").empty());

    // No coins: the pop-up, and nothing changed.
    const Section& refused = s["refused"];
    EXPECT_TRUE(shows(refused, "nocoin"));
    EXPECT_FALSE(shows(refused, "buyConfirm"));
    EXPECT_EQ(profileNumber(refused, "User_coin"), 0);
    // The last purchase's section is the state just before the refusal, so equal ball counts show
    // that nothing was handed out.
    EXPECT_EQ(profileNumber(refused, "User_pokemonball"), profileNumber(s["offer_boots_1"], "User_pokemonball"));
    const std::string* message = refused.find("MapUIRoot/nocoin/Card/Message |");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->find("This costs 40 coins and you have 0."), std::string::npos) << *message;
    const Section& closed = s["closed"];
    EXPECT_FALSE(shows(closed, "shopPanel"));
    EXPECT_FALSE(shows(closed, "nocoin"));
    EXPECT_NE(hudLine(closed).find("menuExpanded=false"), std::string::npos) << "the menu stays folded";

    auto second = run(kSecondRun);
    ASSERT_EQ(second.code, 0) << second.out.substr(second.out.size() > 3000 ? second.out.size() - 3000 : 0);
    auto again = testing_support::ScriptSections(second.out);
    const Section& restarted = again["restarted"];
    EXPECT_EQ(profileNumber(restarted, "User_coin"), 0);
    for (const Purchase& p : kPurchases)
        EXPECT_EQ(profileNumber(restarted, p.field), profileNumber(start, p.field) + p.count) << p.field;
    const std::string hud = hudLine(restarted);
    EXPECT_NE(hud.find("coins=0"), std::string::npos) << hud;
    EXPECT_NE(hud.find("boots=" + std::to_string(profileNumber(start, "BootsCount") + 1)), std::string::npos) << hud;
    EXPECT_NE(hud.find("lures=" + std::to_string(profileNumber(start, "LureCount") + 1)), std::string::npos) << hud;
}
