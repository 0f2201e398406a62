# Warnings are errors everywhere in our own code.
add_library(purrsuit_options INTERFACE)
target_compile_options(purrsuit_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
target_compile_definitions(purrsuit_options INTERFACE
  PURRSUIT_VERSION="${PROJECT_VERSION}"
  PURRSUIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(PURRSUIT_SANITIZE)
  target_compile_options(purrsuit_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(purrsuit_options INTERFACE -fsanitize=address,undefined)
endif()

# Each layer is one static library made of every source in its folder.
function(purrsuit_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC purrsuit_options ${ARGN})
endfunction()
