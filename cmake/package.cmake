# `cmake --install` and the Debian package (cpack -G DEB): the program in bin/, what it reads at
# run time in share/purrsuit/ (the data set and the shipped extract; engine/files/shipped_data.h
# finds them from the program's own path), a desktop entry and the icon. The fonts come from
# the Debian font package the package depends on.
include(GNUInstallDirs)
install(TARGETS purrsuit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/gamedata.json DESTINATION ${CMAKE_INSTALL_DATADIR}/purrsuit)
install(FILES ${PROJECT_SOURCE_DIR}/data/maps/liechtenstein.osm.pbf DESTINATION ${CMAKE_INSTALL_DATADIR}/purrsuit/maps)
install(FILES ${PROJECT_SOURCE_DIR}/package/purrsuit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/package/purrsuit.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purrsuit)
set(CPACK_PACKAGE_VENDOR "Purrsuit")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Location-based 3D game: walk the streets around you and catch cats")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Purrsuit developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages from dpkg-shlibdeps; the fonts are read as files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd")
include(CPack)
