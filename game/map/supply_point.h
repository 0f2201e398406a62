#pragma once
// The supply point as the map places it at a point of interest: the marker model at map scale
// with its reach trigger, cool-down, spin and identity, and the ball and candy items it releases.
#include "engine/core/game_object.h"
#include "kits/mapkit/features/map_features.h"

#include <string>

namespace game {

class SimpleSupplyPoint;

// Reach of a supply point in world units (the avatar's collider entering this sphere).
inline constexpr float kSupplyReachRadius = 25;
// Object templates of the released items.
inline constexpr const char* kSupplyBallTemplate = "SupplyItems/Ball";
inline constexpr const char* kSupplyCandyTemplate = "SupplyItems/Candy";

// The key a point's cool-down is kept under: the place's stable key from the map data, so a
// stored cool-down is found again after a reload; a place without one gets a time text.
std::string SupplyPointKey(const mapkit::PointOfInterest& poi);

// Builds a point under `parent`, named after its key, for a parent that the kit then scales by
// `mapScale`; returns its root (which carries TouchRange, RotateMarker and SimpleSupplyPoint).
engine::GameObject* CreateSupplyPoint(const mapkit::PointOfInterest& poi, engine::Transform* parent, float mapScale);

// Attaches the identity of a placed point and runs its creation check.
SimpleSupplyPoint* AttachSupplyPoint(engine::GameObject* point, const std::string& key, const std::string& name);

// Registers the item templates for points at `mapScale` (again only when the scale changes).
void RegisterSupplyItems(float mapScale);

}  // namespace game
