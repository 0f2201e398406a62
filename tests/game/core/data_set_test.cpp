/*
 * Holds the data set loader to two promises: the shipped set passes with the contents the game
 * relies on, and a damaged set is refused with a message that points at the damage. Tests of
 * changed data start from the shipped JSON, alter a copy through item() and erase(), then dump it
 * to text for ParseDataSet, so parsing and checking both run. The corpus test reads its damaged
 * sets from disk, with the expected message beside each. The last test goes the other way and
 * shows that values at the ends of their ranges are still taken.
 */
#include "game/core/data_set.h"

#include "game/core/records/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using nlohmann::json;

namespace {

// A failed load is reported here and a null value returned, so the caller carries on with no
// items. EXPECT is used because ASSERT returns without a value and would not compile in a function
// that returns json.
json shipped() {
    auto r = game::LoadDataSet(game::DefaultDataSetPath());
    EXPECT_TRUE(r.ok()) << r.message();
    return r.ok() ? *r : json();
}

// Returns a reference into the document, so assigning through it edits data itself. Do not keep
// the reference across an erase or push_back on the items array, as either can move the elements.
json& item(json& data, const std::string& key) {
    for (auto& i : data["items"])
        if (i["key"] == key) return i;
    // A mistyped key ends the test with this exception instead of quietly testing an unchanged
    // set.
    throw std::runtime_error("no item " + key);
}

// Takes out the first item with this key. An unknown key leaves the document as it was, which a
// refusal case would then show by being accepted.
void erase(json& data, const std::string& key) {
    auto& items = data["items"];
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]["key"] == key) {
            // Erasing shifts the later items down by one, so the loop must end here rather than go
            // on with the old index.
            items.erase(i);
            return;
        }
}

}  // namespace

TEST(DataSet, TheShippedSetHoldsEveryItemTheGameNeeds) {
    json data = shipped();
    // Collected in file order, because a template's position in the file is compared with its id
    // below.
    std::vector<std::string> templates;
    for (const auto& i : data["items"])
        if (i["schema"] == "pokemonData") templates.push_back(i["key"]);
    // This has to be an ASSERT: the loop uses the same positions to index PokemonTemplateKeys, and
    // a longer list could run past its end.
    ASSERT_EQ(templates.size(), 21u);
    for (size_t id = 0; id < templates.size(); ++id) {
        EXPECT_EQ(templates[id], game::PokemonTemplateKeys[id]);
        const json& f = item(data, templates[id])["fields"];
        EXPECT_EQ(f["id"], id);
        // Ranges that fit a cat: kilograms and metres at the shoulder.
        EXPECT_GE(f["Weight_range"].front().get<float>(), 2.0f);
        EXPECT_LE(f["Weight_range"].back().get<float>(), 9.0f);
        // Strictly less, so a range whose two ends are equal fails here.
        EXPECT_LT(f["Weight_range"].front().get<float>(), f["Weight_range"].back().get<float>());
        EXPECT_GE(f["Height_range"].front().get<float>(), 0.15f);
        EXPECT_LE(f["Height_range"].back().get<float>(), 0.40f);
        EXPECT_FALSE(f["name"].get<std::string>().empty());
    }
    // Level 39 is the highest a data set may start a profile at; the refusal case further down
    // sets 40 and expects an error.
    int level = item(data, "User1")["fields"]["User_level"];
    EXPECT_TRUE(level >= 0 && level <= 39);
    // A new game starts with no cool-downs running and, below, no markers logged.
    EXPECT_TRUE(item(data, "CDTimer")["fields"]["timerlist"].empty());
    EXPECT_TRUE(item(data, "markerStateList")["fields"]["markerlist"].empty());
    // Every item is on sale, and the starting 100 coins buy the 30 balls exactly.
    std::map<std::string, int> cheapest;
    // Keeps the lowest cost for each item name. try_emplace stores the first cost seen and leaves
    // an existing entry alone; fresh is false on a repeat, and then the smaller cost wins.
    for (const auto& i : data["items"])
        if (i["schema"] == "ShopOffer") {
            const json& f = i["fields"];
            auto [at, fresh] = cheapest.try_emplace(f["itemname"], f["cost"].get<int>());
            if (!fresh) at->second = std::min(at->second, f["cost"].get<int>());
        }
    // The map has one entry per item name, not per offer: six offers are shipped, but they sell
    // five different items.
    EXPECT_EQ(cheapest.size(), 5u);
    EXPECT_EQ(item(data, "offer_balls_30")["fields"]["cost"], 100);
    EXPECT_EQ(item(data, "shop")["fields"]["maxItemCount"], 999);
}

// Each fault names the item and the field (or the schema) so it can be found and mended.
TEST(DataSet, InvalidSetsAreRefusedWithTheItemAndField) {
    // breakIt makes one change to a good copy, and message is a part of the error that must come
    // back. Parts that stop early, such as "is 40", leave the rest of the wording free to change.
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* message;
    } cases[] = {
        {"20 templates", [](json& d) { erase(d, "Tonkinese_3"); },
         "schema \"pokemonData\" has 20 items; the game needs exactly 21"},
        {"wrong order",
         [](json& d) { std::swap(item(d, "Abyssinian_cat_1"), item(d, "Abyssinian_cat_2")); },
         "schema \"pokemonData\" item 0 is \"Abyssinian_cat_2\"; expected \"Abyssinian_cat_1\""},
        {"id not its position", [](json& d) { item(d, "Russian_Blue_2")["fields"]["id"] = 12; },
         "item \"Russian_Blue_2\" field \"id\" must be 13"},
        {"id missing", [](json& d) { item(d, "Russian_Blue_2")["fields"].erase("id"); },
         "item \"Russian_Blue_2\" field \"id\" must be 13"},
        {"empty weight range", [](json& d) { item(d, "Scottish_Fold_1")["fields"]["Weight_range"] = json::array(); },
         "item \"Scottish_Fold_1\" field \"Weight_range\": list must not be empty"},
        {"missing gender range", [](json& d) { item(d, "Tonkinese_1")["fields"].erase("gender_range"); },
         "item \"Tonkinese_1\" field \"gender_range\" is missing"},
        {"null height range", [](json& d) { item(d, "Tonkinese_2")["fields"]["Height_range"] = nullptr; },
         "item \"Tonkinese_2\" field \"Height_range\" must be a list"},
        {"caught in the data set", [](json& d) { item(d, "Tonkinese_2")["fields"]["CatchTime"] = "1/2/2026"; },
         "item \"Tonkinese_2\" field \"CatchTime\" must be empty"},
        {"timer list missing", [](json& d) { item(d, "CDTimer")["fields"].erase("timerlist"); },
         "item \"CDTimer\" field \"timerlist\" is missing"},
        {"marker log null", [](json& d) { item(d, "markerStateList")["fields"]["markerlist"] = nullptr; },
         "item \"markerStateList\" field \"markerlist\" must be a list"},
        {"timer list item missing", [](json& d) { erase(d, "CDTimer"); }, "item \"CDTimer\" of schema \"TimerList\" is missing"},
        {"profile missing", [](json& d) { erase(d, "User1"); }, "item \"User1\" of schema \"User\" is missing"},
        {"level past the table", [](json& d) { item(d, "User1")["fields"]["User_level"] = 40; },
         "item \"User1\" field \"User_level\" is 40"},
        {"39 experience rows", [](json& d) { erase(d, "40"); }, "schema \"Experience\" has 39 items"},
        {"zero need", [](json& d) { item(d, "7")["fields"]["Need_XP"] = 0; }, "item \"7\" field \"Need_XP\" must be above 0"},
        {"power-up row out of order",
         [](json& d) { std::swap(item(d, "pokemonlevel9"), item(d, "pokemonlevel10")); },
         "schema \"PokemonPowerUp\" item 8 is \"pokemonlevel10\""},
        {"wrong type", [](json& d) { item(d, "User1")["fields"]["User_coin"] = "lots"; },
         "item \"User1\" field \"User_coin\": expected a 32-bit integer"},
        {"unknown field", [](json& d) { item(d, "User1")["fields"]["User_coins"] = 1; },
         "item \"User1\" has the unknown field \"User_coins\""},
        {"unknown schema", [](json& d) { item(d, "markerInfo")["schema"] = "Marker"; },
         "item \"markerInfo\" has the unknown schema \"Marker\""},
        {"duplicate key", [](json& d) { d["items"].push_back(item(d, "User1")); }, "item \"User1\" appears twice"},
        // The shop: each number within its range, every offer an item the shop knows.
        {"shop limit missing", [](json& d) { erase(d, "shop"); }, "item \"shop\" of schema \"Shop\" is missing"},
        {"shop limit 0", [](json& d) { item(d, "shop")["fields"]["maxItemCount"] = 0; },
         "item \"shop\" field \"maxItemCount\" is 0; it must lie in 1..1000000 items"},
        {"shop limit left out", [](json& d) { item(d, "shop")["fields"].erase("maxItemCount"); },
         "item \"shop\" field \"maxItemCount\" is missing"},
        {"offer of nothing", [](json& d) { item(d, "offer_bait_3")["fields"]["itemCount"] = 0; },
         "item \"offer_bait_3\" field \"itemCount\" is 0; it must lie in 1..10000 items"},
        {"offer past the limit", [](json& d) { item(d, "shop")["fields"]["maxItemCount"] = 20; },
         "item \"offer_balls_30\" field \"itemCount\" is 30; more than the 20 a profile may hold"},
        {"free offer", [](json& d) { item(d, "offer_lure_1")["fields"]["cost"] = 0; },
         "item \"offer_lure_1\" field \"cost\" is 0; it must lie in 1..1000000 coins"},
        {"dear offer", [](json& d) { item(d, "offer_lure_1")["fields"]["cost"] = 1000001; },
         "item \"offer_lure_1\" field \"cost\" is 1000001"},
        {"offer without a price", [](json& d) { item(d, "offer_lure_1")["fields"].erase("cost"); },
         "item \"offer_lure_1\" field \"cost\" is missing"},
        {"unknown item", [](json& d) { item(d, "offer_candy_5")["fields"]["itemname"] = "Close candy"; },
         "item \"offer_candy_5\" field \"itemname\" must be one of \"Catch Ball\", \"Close Candy\", \"Lure\", \"Bait\", \"Magic Boots\""},
        {"an item not on sale", [](json& d) { erase(d, "offer_bait_3"); }, "schema \"ShopOffer\" offers no \"Bait\""},
        {"more offers than fit",
         [](json& d) {
             // A copy, not a reference, so that changing the key leaves the original offer intact.
             json extra = item(d, "offer_balls_10");
             // The new key keeps this from also being a duplicate-key fault, so the count of
             // offers is the one thing wrong.
             extra["key"] = "offer_balls_10b";
             // Six shipped offers and this one make the 7 named in the message.
             d["items"].push_back(extra);
         },
         "schema \"ShopOffer\" has 7 items; the shop shows 1 to 6"},
    };
    // Loaded once and kept const; each case edits its own copy, so no damage carries over to the
    // next.
    const json good = shipped();
    for (const auto& c : cases) {
        json data = good;
        c.breakIt(data);
        // The second argument is the name the loader puts in front of its messages, checked below.
        auto r = game::ParseDataSet(data.dump(), "gamedata.json");
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.message().find(c.message), std::string::npos) << c.name << ": " << r.message();
        // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
        // with" test.
        EXPECT_EQ(r.message().rfind("gamedata.json: ", 0), 0u) << r.message();
    }
}

// Two different failures: text that is cut off in the middle of a list, and a path with no file
// behind it.
TEST(DataSet, UnreadableFilesSayWhy) {
    EXPECT_NE(game::ParseDataSet("{\"items\": [", "x.json").message().find("x.json: not valid JSON"), std::string::npos);
    auto missing = game::LoadDataSet("/nonexistent/gamedata.json");
    EXPECT_NE(missing.message().find("cannot read the data set"), std::string::npos) << missing.message();
}

// The mutated data sets that once aborted start-up or read a number wrongly (tests/corpus): each
// is refused naming the item and field and what is wrong with the number.
TEST(DataSet, TheCorpusOfOutOfRangeNumbersIsRefused) {
    namespace fs = std::filesystem;
    // Reads a whole file into a string. A file that cannot be opened gives an empty string, which
    // the ASSERT on the .expect text below relies on.
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Counts the sets tried, so that a folder without any .json file fails the test instead of
    // passing with nothing checked.
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PURRSUIT_SOURCE_DIR) / "tests" / "corpus" / "data_sets")) {
        if (entry.path().extension() != ".json") continue;
        ++seen;
        // replace_extension changes the path it is called on, hence the temporary copy; "a.json"
        // is paired with "a.expect". Trailing newlines are then cut, since the message has none to
        // match them.
        std::string expect = read(fs::path(entry.path()).replace_extension(".expect"));
        while (!expect.empty() && expect.back() == '\n') expect.pop_back();
        // An empty expectation would match the start of any message, so it has to stop the test.
        ASSERT_FALSE(expect.empty()) << entry.path() << " has no .expect beside it";
        auto r = game::ParseDataSet(read(entry.path()), "gamedata.json");
        EXPECT_FALSE(r.ok()) << entry.path();
        EXPECT_EQ(r.message().rfind(expect, 0), 0u) << entry.path() << "\n got: " << r.message() << "\nwant: " << expect;
    }
    EXPECT_GT(seen, 0);
}

TEST(DataSet, NumbersAtTheEdgesOfTheirFieldsAreTaken) {
    json data = shipped();
    // The largest signed 32-bit integer; one more would no longer fit the field.
    item(data, "User1")["fields"]["User_coin"] = 2147483647;
    // Just under the largest finite float, which is about 3.4028e38.
    item(data, "Abyssinian_cat_1")["fields"]["Weight"] = 3.4e38;
    auto r = game::ParseDataSet(data.dump(), "gamedata.json");
    EXPECT_TRUE(r.ok()) << r.message();

    // The shop's ranges, each end taken: the largest limit and count and price, the smallest too.
    data = shipped();
    // The limit has to go up along with the offer: the 10000 balls set next would exceed the
    // shipped limit of 999 and be refused for that.
    item(data, "shop")["fields"]["maxItemCount"] = 1000000;
    item(data, "offer_balls_30")["fields"]["itemCount"] = 10000;
    item(data, "offer_boots_1")["fields"]["cost"] = 1000000;
    item(data, "offer_lure_1")["fields"]["cost"] = 1;
    r = game::ParseDataSet(data.dump(), "gamedata.json");
    EXPECT_TRUE(r.ok()) << r.message();
    // Starts from the shipped set again, so the large values above do not mix with the small ones.
    data = shipped();
    // With a limit of 1, any offer that brings more is refused, so the four larger offers are cut
    // to 1 as well. The lure and boots offers pass as shipped.
    item(data, "shop")["fields"]["maxItemCount"] = 1;
    for (const char* offer : {"offer_balls_10", "offer_balls_30", "offer_candy_5", "offer_bait_3"}) item(data, offer)["fields"]["itemCount"] = 1;
    r = game::ParseDataSet(data.dump(), "gamedata.json");
    EXPECT_TRUE(r.ok()) << r.message() << ": an offer may bring the whole limit";
}
