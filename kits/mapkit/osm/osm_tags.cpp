/*
 * Turns the tags of one OpenStreetMap object into the map's own classes, sizes and colours. The
 * functions keep no state and can be called in any order; each reads the tag list afresh. Values
 * are matched whole and case-sensitively through Is, and numbers go through LeadingNumber, which
 * also applies the caller's range. Several functions test tags in a chosen order and return at the
 * first match, so moving a test changes the result for objects that carry several tags. A missing
 * or unknown tag gives nullopt, false or a default, not an error.
 */
#include "kits/mapkit/osm/osm_tags.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace mapkit::osm {
namespace {
// A null value matches nothing, so callers can pass the result of a tag lookup straight in without
// testing whether the tag exists.
bool Is(const char* v, std::initializer_list<std::string_view> values) {
    if (!v) return false;
    for (std::string_view s : values)
        if (s == v) return true;
    return false;
}
}  // namespace

// Both bounds are inclusive. "12.5 m" parses as 12.5, the space is skipped and the m is accepted;
// "12 ft" and "12;15" stop at another character and give nothing.
std::optional<double> LeadingNumber(const char* value, double lo, double hi) {
    if (!value) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    // An end still at the start means no digits were read. The isfinite test is needed because
    // strtod also accepts "nan", which would slip through both range comparisons.
    if (end == value || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end != '\0' && *end != 'm') return std::nullopt;  // feet and other units are not ours to guess
    return v;
}

std::optional<RoadClass> RoadClassOf(const osmium::TagList& tags) {
    // Railway is tested before highway, so a street that also carries railway=tram becomes a
    // Railway. Other values, such as railway=abandoned, fall through to the highway tag.
    if (const char* rail = tags["railway"]; Is(rail, {"rail", "light_rail", "tram", "narrow_gauge", "subway"}))
        return RoadClass::Railway;
    const char* hw = tags["highway"];
    // A highway mapped as a surface is not a line. AreaKindOf picks up the pedestrian ones with
    // area=yes as squares.
    if (!hw || Is(tags["area"], {"yes"})) return std::nullopt;
    if (Is(hw, {"footway", "path", "pedestrian", "steps", "bridleway", "cycleway", "corridor"})) return RoadClass::Footway;
    if (Is(hw, {"track"})) return RoadClass::Track;
    if (Is(hw, {"service"})) return RoadClass::Service;
    if (Is(hw, {"residential", "living_street", "unclassified", "road"})) return RoadClass::Residential;
    if (Is(hw, {"tertiary", "tertiary_link"})) return RoadClass::Tertiary;
    if (Is(hw, {"secondary", "secondary_link"})) return RoadClass::Secondary;
    if (Is(hw, {"primary", "primary_link", "trunk", "trunk_link", "motorway", "motorway_link"})) return RoadClass::Primary;
    // Values outside the lists, such as highway=proposed, give no road at all rather than a
    // default class.
    return std::nullopt;
}

// The kind must be known before the width tag counts. A stream starts at 3 m; width=20 makes it
// 20, while width=0.2 is below the range and leaves 3. Riverbanks are not listed here, as
// AreaKindOf treats them as water areas.
std::optional<float> WaterwayWidthOf(const osmium::TagList& tags) {
    const char* w = tags["waterway"];
    float width = 0;
    if (Is(w, {"river"})) width = 12;
    else if (Is(w, {"canal"})) width = 8;
    else if (Is(w, {"stream"})) width = 3;
    else if (Is(w, {"ditch", "drain"})) width = 1.5f;
    else return std::nullopt;
    if (auto given = LeadingNumber(tags["width"], 0.5, 500)) width = static_cast<float>(*given);
    return width;
}

// The first match wins, so the order sets the priority between tags. An object with leisure=park
// and landuse=grass is a Park, and one with landuse=residential and amenity=parking is Parking,
// because the broad land uses come last.
std::optional<AreaKind> AreaKindOf(const osmium::TagList& tags) {
    const char* natural = tags["natural"];
    const char* landuse = tags["landuse"];
    const char* leisure = tags["leisure"];
    const char* amenity = tags["amenity"];
    // For the water tag its presence is enough, whatever the value.
    if (Is(natural, {"water"}) || Is(tags["waterway"], {"riverbank"}) || Is(landuse, {"reservoir", "basin"}) || tags["water"])
        return AreaKind::Water;
    if (Is(leisure, {"pitch", "sports_centre", "stadium", "track"})) return AreaKind::Pitch;
    if (Is(leisure, {"park", "garden", "playground"}) || Is(landuse, {"recreation_ground", "village_green"}))
        return AreaKind::Park;
    if (Is(landuse, {"forest"}) || Is(natural, {"wood"})) return AreaKind::Forest;
    if (Is(landuse, {"grass", "meadow"}) || Is(natural, {"grassland", "heath", "scrub"})) return AreaKind::Grass;
    if (Is(landuse, {"farmland", "orchard", "vineyard", "allotments"})) return AreaKind::Farmland;
    if (Is(landuse, {"cemetery"}) || Is(amenity, {"grave_yard"})) return AreaKind::Cemetery;
    if (Is(amenity, {"parking"})) return AreaKind::Parking;
    if (Is(tags["place"], {"square"}) || (Is(tags["highway"], {"pedestrian"}) && Is(tags["area"], {"yes"})))
        return AreaKind::Square;
    if (Is(natural, {"sand", "beach", "bare_rock", "scree"})) return AreaKind::Sand;
    if (Is(landuse, {"residential"})) return AreaKind::Residential;
    if (Is(landuse, {"commercial", "retail"})) return AreaKind::Commercial;
    if (Is(landuse, {"industrial", "railway", "construction", "brownfield"})) return AreaKind::Industrial;
    return std::nullopt;
}

// Any value but "no" counts, including kinds that the height and use functions do not list.
bool IsBuilding(const osmium::TagList& tags) {
    const char* b = tags["building"];
    return b && std::strcmp(b, "no") != 0;
}

// Sources are tried from the most exact to the least: a height in metres, then levels, then a
// default by kind. Four levels with one roof level give 4 * 3 + 1 * 3 = 15 m. A level count below
// 1 passes the range but not the second test, so it ends at the default.
BuildingHeight BuildingHeightOf(const osmium::TagList& tags) {
    constexpr double kLevel = 3;
    BuildingHeight h;
    if (auto m = LeadingNumber(tags["height"], 0.5, 1000)) h.height = static_cast<float>(*m);
    else if (auto levels = LeadingNumber(tags["building:levels"], 0, 200); levels && *levels >= 1)
        h.height = static_cast<float>(*levels * kLevel + (LeadingNumber(tags["roof:levels"], 0, 20).value_or(0) * kLevel));
    else {
        const char* b = tags["building"];
        if (Is(b, {"garage", "garages", "shed", "carport", "hut", "kiosk", "roof", "cabin", "toilets"})) h.height = 3;
        else if (Is(b, {"house", "detached", "semidetached_house", "bungalow", "terrace", "farm_auxiliary", "barn",
                        "stable", "greenhouse"}))
            h.height = 6;
        else if (Is(b, {"church", "cathedral", "chapel"})) h.height = 15;
        else h.height = 9;  // three levels: apartments, offices, shops, "yes"
    }
    if (auto m = LeadingNumber(tags["min_height"], 0, 1000)) h.minHeight = static_cast<float>(*m);
    else if (auto level = LeadingNumber(tags["building:min_level"], 0, 200)) h.minHeight = static_cast<float>(*level * kLevel);
    // Keeps the base below the top. A building=yes without a height gets 9 m; with
    // building:min_level=3 its base would also be 9 m, leaving no walls, so it starts at the
    // ground instead.
    if (h.minHeight >= h.height) h.minHeight = 0;
    return h;
}

// Keys are tried in turn: tourism, historic, amenity, shop, leisure. A rejected tourism or
// historic value only moves on to the next key, so tourism=information with amenity=cafe becomes
// "amenity=cafe" with rank 1. A rejected amenity ends the search, even when a shop or leisure tag
// is present.
std::optional<PoiClass> PoiClassOf(const osmium::TagList& tags) {
    const char* name = tags["name"];
    if (!name || !*name) return std::nullopt;
    if (const char* v = tags["tourism"]; v && !Is(v, {"information", "yes", "camp_pitch", "apartment", "chalet", "guest_house"}))
        return PoiClass{std::string("tourism=") + v, 0};
    if (const char* v = tags["historic"]; v && !Is(v, {"boundary_stone", "milestone", "yes", "district", "building"}))
        return PoiClass{std::string("historic=") + v, 0};
    if (const char* v = tags["amenity"]) {
        if (Is(v, {"parking", "parking_space", "parking_entrance", "bicycle_parking", "motorcycle_parking", "bench",
                   "waste_basket", "waste_disposal", "recycling", "vending_machine", "telephone", "post_box", "atm",
                   "drinking_water", "charging_station", "grit_bin", "hunting_stand", "shelter", "toilets", "clock",
                   "bbq", "loading_dock", "taxi", "car_sharing", "car_wash", "compressed_air", "water_point",
                   "watering_place", "feeding_place", "parcel_locker", "letter_box", "lounger", "dog_toilet",
                   "bicycle_rental", "ticket_validator", "smoking_area", "trolley_bay", "table", "yes"}))
            return std::nullopt;
        const bool landmark = Is(v, {"townhall", "place_of_worship", "theatre", "library", "cinema", "arts_centre",
                                     "museum", "fountain", "marketplace"});
        return PoiClass{std::string("amenity=") + v, landmark ? 0 : 1};
    }
    if (const char* v = tags["shop"]; v && !Is(v, {"vacant", "no", "yes"})) return PoiClass{std::string("shop=") + v, 2};
    if (const char* v = tags["leisure"]; v && !Is(v, {"picnic_table", "firepit", "pitch", "swimming_pool", "track",
                                                    "slipway", "garden", "nature_reserve", "outdoor_seating",
                                                    "bleachers", "fitness_station", "common", "bandstand"}))
        return PoiClass{std::string("leisure=") + v, 2};
    return std::nullopt;
}

// No value stands in two lists, so the order of the tests is free. An untagged object and a plain
// "yes" both end as Other.
BuildingUse BuildingUseOf(const osmium::TagList& tags) {
    const char* b = tags["building"];
    if (Is(b, {"house", "detached", "semidetached_house", "terrace", "bungalow", "cabin", "hut"})) return BuildingUse::House;
    if (Is(b, {"apartments", "residential", "dormitory"})) return BuildingUse::Apartments;
    if (Is(b, {"commercial", "retail", "office", "hotel", "supermarket", "kiosk"})) return BuildingUse::Commercial;
    if (Is(b, {"industrial", "warehouse", "garage", "garages", "service", "shed", "carport", "roof", "parking"}))
        return BuildingUse::Industrial;
    if (Is(b, {"public", "civic", "government", "school", "university", "college", "kindergarten", "hospital",
               "train_station", "transportation", "museum", "sports_hall"}))
        return BuildingUse::Civic;
    if (Is(b, {"church", "chapel", "cathedral", "religious", "monastery", "shrine"})) return BuildingUse::Religious;
    if (Is(b, {"farm", "barn", "farm_auxiliary", "stable", "greenhouse", "cowshed"})) return BuildingUse::Farm;
    return BuildingUse::Other;
}

std::optional<uint32_t> RoofColourOf(const osmium::TagList& tags) {
    const char* v = tags["roof:colour"];
    // The empty check must come before s.front(), which is undefined on an empty view.
    if (!v || !*v) return std::nullopt;
    const std::string_view s(v);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // A '#' value of any other length falls through to the names, matches none and gives nothing.
    if (s.front() == '#' && (s.size() == 7 || s.size() == 4)) {
        uint32_t rgb = 0;
        for (char c : s.substr(1)) {
            const int d = hex(c);
            if (d < 0) return std::nullopt;
            // Six digits shift in four bits each. Short form digits are doubled: in "#f80", f
            // becomes 15 * 17 = 0xFF and 8 becomes 0x88, each shifted by eight bits, giving
            // 0xFF8800.
            rgb = rgb << (s.size() == 4 ? 8 : 4) | static_cast<uint32_t>(s.size() == 4 ? d * 17 : d);
        }
        return rgb;
    }
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    // The names have shades of their own: "red" gives 0xB04A3A, while "#ff0000" is returned as
    // written.
    static constexpr Named kNames[] = {
        {"red", 0xB04A3A},       {"darkred", 0x8B2A20},   {"brown", 0x8B5A3C},    {"maroon", 0x7A2E28},
        {"orange", 0xD07A3A},    {"grey", 0x8A8A8A},      {"gray", 0x8A8A8A},     {"darkgrey", 0x606060},
        {"darkgray", 0x606060},  {"dimgrey", 0x696969},   {"dimgray", 0x696969},  {"lightgrey", 0xC0C0C0},
        {"lightgray", 0xC0C0C0}, {"silver", 0xB8B8B8},    {"black", 0x3A3A3A},    {"white", 0xEEEEEE},
        {"beige", 0xE0D6B8},     {"khaki", 0xC8BC82},     {"tan", 0xC8A07A},      {"green", 0x4E7A4A},
        {"darkgreen", 0x335A30}, {"blue", 0x4A6A9A},      {"darkslategray", 0x2F4F4F},
        {"darkslategrey", 0x2F4F4F},
    };
    for (const Named& n : kNames)
        if (n.name == s) return n.rgb;
    return std::nullopt;
}

// The range keeps the result within int8_t. Fractions round half away from zero, so "0.5" gives 1;
// a missing, malformed or out-of-range layer counts as 0.
int8_t LayerOf(const osmium::TagList& tags) {
    if (auto l = LeadingNumber(tags["layer"], -5, 5)) return static_cast<int8_t>(std::lround(*l));
    return 0;
}

}  // namespace mapkit::osm
