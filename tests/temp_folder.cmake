# cmake -DFOLDER=DIR -DSTEP=fresh|empty -P temp_folder.cmake: the temporary folder of one test
# binary. `fresh` makes it anew before the binary's tests; `empty` fails, naming each entry,
# when a test left something in it (every test keeps its files in a TempDir it removes).
if(STEP STREQUAL "fresh")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(STEP STREQUAL "empty")
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  list(REMOVE_ITEM left "." "..")
  if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "the tests left in ${FOLDER}:\n  ${names}")
  endif()
else()
  message(FATAL_ERROR "STEP must be fresh or empty, not '${STEP}'")
endif()
