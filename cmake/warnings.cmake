# Warnings, and whether they stop the build. The project's own scripts (scripts/build.sh, so
# also scripts/test.sh and CI) turn PURRSUIT_WERROR on; a plain `cmake` build leaves it off, so
# a user or packager with another compiler or other flags is not stopped by a new warning.
option(PURRSUIT_WERROR "Treat compiler warnings as errors (scripts/build.sh turns this on)" OFF)
add_library(purrsuit_options INTERFACE)
target_compile_options(purrsuit_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(PURRSUIT_WERROR)
  target_compile_options(purrsuit_options INTERFACE -Werror)
  # GCC 12's flow-based string checks misfire at -O3 inside libstdc++'s own string code (GCC
  # bugs 105329, 105651: std::string concatenation reported as out-of-bounds copies). They stay
  # warnings there, printed but not fatal; every other warning still stops the build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(purrsuit_options INTERFACE
      $<$<CONFIG:Release>:-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict>)
  endif()
endif()
target_compile_definitions(purrsuit_options INTERFACE
  PURRSUIT_VERSION="${PROJECT_VERSION}"
  PURRSUIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(PURRSUIT_SANITIZE)
  target_compile_options(purrsuit_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(purrsuit_options INTERFACE -fsanitize=address,undefined)
endif()
# Fuzz targets (fuzz/): every library gets libFuzzer's coverage and the sanitizers.
if(PURRSUIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PURRSUIT_FUZZ needs Clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  target_compile_options(purrsuit_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(purrsuit_options INTERFACE -fsanitize=address,undefined)
endif()

# The headers nearly every file reads, compiled once per target: a fresh build (CI, a new
# machine) takes markedly less time. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.
function(purrsuit_precompile target header)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/${header})
endfunction()

# Sources compiled in batches, each batch one translation unit: a fresh build then parses and
# instantiates the common headers once a batch rather than once a file. scripts/test.sh turns it
# on (a fresh clone builds everything three times); a developer's build leaves it off, so a
# changed file recompiles alone. It covers the four libraries and the test programs. In a batch
# the files share one anonymous namespace: file-level helpers need names of their own (the
# build says which clash).
option(PURRSUIT_UNITY "Compile the libraries' and the tests' sources in batches (scripts/test.sh turns it on)" OFF)
function(purrsuit_unity target)
  if(PURRSUIT_UNITY)
    # Sixteen files a batch: an eighth less compiler time than eight (the shared headers are
    # read half as often) and still enough batches to keep both cores of a small machine busy.
    # A type from an anonymous namespace is, in a batch, "used in another file" for GCC: not a
    # fault here.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Each layer is one static library made of every source in its folder.
function(purrsuit_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC purrsuit_options ${ARGN})
  # The layers compile with the same options: the engine's precompiled header serves them all.
  if(name STREQUAL "engine")
    purrsuit_precompile(${name} common_headers.h)
  else()
    target_precompile_headers(${name} REUSE_FROM engine)
  endif()
  purrsuit_unity(${name})
endfunction()
