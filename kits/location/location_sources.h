#pragma once
// The location sources of a run, chosen from the map kit's configuration at every boot:
// a fixed --location, else gpsd (the --gpsd address, or gpsd's usual local port when the game
// runs on the real clock; a script run talks to gpsd only when told to, so it stays
// repeatable). The script's `fix` posts to the engine's location service directly.
#include "engine/core/result.h"
#include "kits/mapkit/features/geo.h"

#include <string>
#include <utility>

namespace kits::location {

class GpsdProvider;

// "LAT,LON" with latitude in -90..90 and longitude in -180..180.
engine::Result<mapkit::GeoCoordinate> ParseLatLon(const std::string& text);
// "HOST:PORT", "HOST" or ":PORT" (the missing part keeps gpsd's usual localhost:2947); port
// in 1..65535.
engine::Result<std::pair<std::string, int>> ParseHostPort(const std::string& text);

// The command line's --location and --gpsd ("" when not given) into the map kit's
// configuration; a failure says which value is wrong and why.
engine::Result<> ConfigureLocationOptions(const std::string& location, const std::string& gpsd);

class LocationSources {
public:
    // Adds the service that starts the sources at every boot and stops them at reset. Idempotent.
    static void Install();
    // Starts the configured sources (its service calls it at every boot); the gpsd reader itself starts at
    // the end of the first frame.
    static void Start();
    static void Stop();
    // Location services count as switched on when a source is configured and answering:
    // a fixed location, or a gpsd that is connected. Waits for the gpsd reader's first try
    // when that is not over yet (see ServicesEnabled in the source).
    static bool ServicesEnabled();
    static GpsdProvider* gpsd();
};

}  // namespace kits::location
