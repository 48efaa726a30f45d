# The Debian package (cpack -G DEB): the program in <bindir> (/usr/games when
# configured as tools/deb.sh does), stripped, its symbols split into a
# -dbgsym package; dependencies from dpkg-shlibdeps plus the font the game
# draws its texts with; the copyright and the changelog in the doc folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "marble-machine")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Marble Machine authors")
set(CPACK_PACKAGE_CONTACT "The Marble Machine authors <authors@marblemachine.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "table-top marble machine arcade game")
# The synopsis is the package's summary; CPack indents these lines itself.
set(CPACK_COMPONENT_GAME_DESCRIPTION "Buy a round with coins, bet points one at a time, stop the roulette of
multiplier lamps, then pull the plunger and launch a steel ball through a
field of pins into the lamp targets. Tickets buy collectible dolls and
unlock eight stages. Texts in Traditional Chinese and English; plays with
the mouse, a touch screen, the keyboard or a game controller.")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MARBLE_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is found at run time through fontconfig and libcurl is loaded by
# name at the first download, so no library the program links pulls them in.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-wqy-microhei, libcurl4")
set(CPACK_STRIP_FILES ON)
# Two packages: the game, and its debug symbols as Debian's automatic
# -dbgsym packages are (section debug, tied to the game's version).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game debug)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME "marble-machine")
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME "marble-machine-dbgsym")
set(CPACK_DEBIAN_DEBUG_FILE_NAME "marble-machine-dbgsym_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION "debug")
set(CPACK_DEBIAN_DEBUG_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "marble-machine (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEBUG_DESCRIPTION "debug symbols for marble-machine
 The split debug information of the marble-machine program, found by gdb
 through the program's build id.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
include(CPack)
