# Installing the game and packaging it for Debian: bin/, share/sneaky-stink/ for the assets,
# and the freedesktop.org places for the menu entry, the icons and the metadata.
include(GNUInstallDirs)

install(TARGETS sneaky-stink RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Per-build settings hold a developer's keys and never travel with the game.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sneaky-stink/assets
        PATTERN "config/settings.json" EXCLUDE)
install(FILES dist/sneaky-stink.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/sneaky-stink.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES assets/icons/sneaky-stink-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME sneaky-stink.png)
endforeach()

set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/sneaky-stink)
install(FILES LICENSE DESTINATION ${DOC_DIR} RENAME copyright)
# The header-only libraries are compiled into the game, so their notices travel with it.
foreach(package nlohmann-json3-dev libglm-dev libtweeny-dev)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION ${DOC_DIR}/third-party
            RENAME ${package}.copyright)
  endif()
endforeach()

find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT sneaky-stink.6.gz
                   COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/dist/sneaky-stink.6 > sneaky-stink.6.gz
                   DEPENDS dist/sneaky-stink.6 VERBATIM)
add_custom_target(manual ALL DEPENDS sneaky-stink.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/sneaky-stink.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Redraws the icons: cmake --build build --target make-icon && build/make-icon assets/icons
add_executable(make-icon EXCLUDE_FROM_ALL tools/make_icon.cpp)
target_link_libraries(make-icon PRIVATE PkgConfig::STB)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sneaky-stink)
set(CPACK_PACKAGE_VENDOR "The Sneaky Stink developers")
set(CPACK_PACKAGE_CONTACT "The Sneaky Stink developers <developers@sneaky-stink.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stealth comedy game: don't get caught in the act")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Steer your character through the house with the joystick, stand on the dirty spots to do\n"
       "the level's embarrassing actions, and don't let the patrolling neighbours see you do it.\n"
       "Finish the list to win stars, coins and keys: keys open golden toilets in a bonus room.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sneaky-stink)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries come from dpkg-shlibdeps; the fonts and the GL stack are opened at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-color-emoji, libegl1, libgles2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
