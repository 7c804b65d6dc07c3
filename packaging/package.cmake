# The manual page, the documentation files and the Debian package (make deb):
# CPack's DEB generator over the install rules, with the library dependencies
# computed from the binary (dpkg-shlibdeps). The package puts the command in
# /usr/games (a plain install puts it in bin/), the game with its data beside it
# in /usr/lib/kakera (it finds its files beside its binary), and the desktop entry,
# icons, AppStream metadata, manual page, copyright and changelog under /usr/share.
set(KAKERA_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

# Manual page and changelog, compressed as Debian wants them (no name or time stamp).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kakera.6.gz
  COMMAND gzip -9n -c ${KAKERA_PACKAGING}/kakera.6 > ${CMAKE_BINARY_DIR}/kakera.6.gz
  DEPENDS ${KAKERA_PACKAGING}/kakera.6 VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${KAKERA_PACKAGING}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${KAKERA_PACKAGING}/changelog VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/kakera.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/kakera.6.gz DESTINATION share/man/man6)
install(FILES ${KAKERA_PACKAGING}/copyright DESTINATION share/doc/kakera)
# Only in the package (a component left out of a plain install): the command in
# games/ and the Debian changelog.
install(PROGRAMS ${KAKERA_PACKAGING}/kakera-launcher.sh DESTINATION games RENAME kakera
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION share/doc/kakera COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${KAKERA_PACKAGING}/lintian-overrides DESTINATION share/lintian/overrides RENAME kakera
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kakera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kakera team")
set(CPACK_PACKAGE_CONTACT "The Kakera team <kakera-game@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertical-scrolling shoot-'em-up against a 180-second clock")
# The long description: CPack puts the summary above it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fly a silver fighter through the night sky above the clouds and on into
space. One 180-second clock covers the whole game: every collision costs ten
seconds, destroyed enemies drop time bonuses, time penalties and experience,
and experience buys new weapons and upgrades between stages.

Ten stages on two routes, two bosses, seven weapons with five levels each.
Played with the keyboard or a game pad. Games can be recorded and replayed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kakera-game.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game loads SDL_mixer, SDL_ttf and fontconfig at run time, where the library
# scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), libsdl2-ttf-2.0-0 (>= 2.0.18), libfontconfig1")
set(CPACK_STRIP_FILES ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Everything of a plain install except the command in bin/, plus the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};kakera;Unspecified;/"
  "${CMAKE_BINARY_DIR};kakera;debian;/")
include(CPack)
