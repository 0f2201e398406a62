# Debian packages only; scripts/setup.sh installs them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Dear ImGui draws the widget toolkit and the immediate-mode GUI (Debian ships it as a static library).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# ALSA only to keep its own messages off stderr while SDL probes for a sound card.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
if(PURRSUIT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PURRSUIT_BENCH)
  find_package(benchmark REQUIRED)
endif()
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Street map data (libosmium is header-only; it reads .osm.pbf through protozero and zlib,
# .osm through expat, compressed .osm through bz2), map geometry through GEOS's C API, and
# the device location service through libgps.
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(EXPAT REQUIRED)
pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)
pkg_check_modules(LIBGPS REQUIRED IMPORTED_TARGET libgps)
# The camera picture behind the catch encounter (libv4l2 converts any device format to RGB).
pkg_check_modules(LIBV4L2 REQUIRED IMPORTED_TARGET libv4l2)
