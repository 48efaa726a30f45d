# Installs like a desktop game (GNUInstallDirs):
#   <bindir>/marble-machine                      the launcher
#   <libdir>/marble-machine/libmarble-machine-game.so   the game it loads
#   <datadir>/marble-machine/assets             the built-in assets
#   <datadir>/marble-machine/generated_assets   the generated art and sounds
#   <datadir>/applications/<id>.desktop          <id> = io.marblemachine.MarbleMachine
#   <datadir>/metainfo/<id>.metainfo.xml         what software centres show
#   <datadir>/icons/hicolor/<N>x<N>/apps/<id>.png
#   <mandir>/man6/marble-machine.6.gz
#   <docdir>/copyright, <docdir>/changelog.gz
# The program finds its data from where it lies (<bindir>/<relative path to
# the data folder>), so the installed tree can be moved as a whole. The build
# lays out the same folder beside its programs, as links into the source tree
# and the generator's output: no absolute path is compiled in.
# A Debian package: cpack -G DEB in a build configured for /usr (tools/deb.sh).
include(GNUInstallDirs)

set(MARBLE_DATA_DIR "${CMAKE_INSTALL_DATADIR}/marble-machine")
file(RELATIVE_PATH MARBLE_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/marble-machine")
target_compile_definitions(marble_engine_assets PRIVATE MARBLE_DATA_FROM_BIN="${MARBLE_DATA_FROM_BIN}")

# The build's programs live one folder down (<build>/app, <build>/tests, <build>/bench).
get_filename_component(_marble_stage "${CMAKE_BINARY_DIR}/app/${MARBLE_DATA_FROM_BIN}" ABSOLUTE)
file(MAKE_DIRECTORY "${_marble_stage}")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/assets" "${_marble_stage}/assets" SYMBOLIC)
file(CREATE_LINK "${MARBLE_GENERATED_ASSETS_DIR}" "${_marble_stage}/generated_assets" SYMBOLIC)

# Everything below is the game's part of the install; the split debug
# symbols are a part of their own (the -dbgsym package).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
# A system-wide install (prefix /usr, as a distribution's package is made)
# puts the program in /usr/games, where Debian keeps games; any other prefix
# (~/.local, /opt/...) in <prefix>/<bindir>. Decided when installing, so
# `cmake --install --prefix` and cpack each get theirs from one build. Both
# lie one folder below the prefix, so the data is found the same way.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(MARBLE_PROGRAM_DIR games)
  else()
    set(MARBLE_PROGRAM_DIR \"${CMAKE_INSTALL_BINDIR}\")
  endif()")
install(TARGETS marble RUNTIME DESTINATION "\${MARBLE_PROGRAM_DIR}")
install(TARGETS marble_program LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/marble-machine")
# The debug symbols of the launcher and the game, split off each into the file
# gdb looks for by build id (/usr/lib/debug/.build-id/xx/yyyy.debug). Only
# the package asks for this part.
find_program(MARBLE_OBJCOPY objcopy REQUIRED)
find_program(MARBLE_READELF readelf REQUIRED)
foreach(_marble_target marble marble_program)
install(CODE "
  execute_process(COMMAND \"${MARBLE_READELF}\" -n \"$<TARGET_FILE:${_marble_target}>\" OUTPUT_VARIABLE _notes)
  string(REGEX MATCH \"Build ID: ([0-9a-f]+)\" _found \"\${_notes}\")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR \"$<TARGET_FILE_NAME:${_marble_target}> has no build id to file its symbols under\")
  endif()
  string(SUBSTRING \"\${CMAKE_MATCH_1}\" 0 2 _head)
  string(SUBSTRING \"\${CMAKE_MATCH_1}\" 2 -1 _tail)
  set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${_head}\")
  file(MAKE_DIRECTORY \"\${_dir}\")
  execute_process(COMMAND \"${MARBLE_OBJCOPY}\" --only-keep-debug --compress-debug-sections
                  \"$<TARGET_FILE:${_marble_target}>\" \"\${_dir}/\${_tail}.debug\" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR \"objcopy could not split the symbols of $<TARGET_FILE_NAME:${_marble_target}>\")
  endif()
  file(CHMOD \"\${_dir}/\${_tail}.debug\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Installing: \${_dir}/\${_tail}.debug\")"
  COMPONENT debug EXCLUDE_FROM_ALL)
endforeach()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${MARBLE_DATA_DIR}/assets")
install(DIRECTORY "${MARBLE_GENERATED_ASSETS_DIR}/" DESTINATION "${MARBLE_DATA_DIR}/generated_assets"
  PATTERN "icons" EXCLUDE
  PATTERN "contact_sheet.png" EXCLUDE)
install(DIRECTORY "${MARBLE_GENERATED_ASSETS_DIR}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${PROJECT_SOURCE_DIR}/app/share/${MARBLE_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The metainfo names where a release publishes the build's screenshots; the
# pictures themselves are drawn by the build (below) and shipped beside the data.
set(MARBLE_HOMEPAGE "https://marblemachine.io" CACHE STRING "The project's home page, for the AppStream metainfo")
set(MARBLE_SCREENSHOT_URL "${MARBLE_HOMEPAGE}/screenshots/${PROJECT_VERSION}" CACHE STRING
  "Where the release's screenshots are published, for the AppStream metainfo")
set(MARBLE_RELEASE_DATE "2026-12-25")
set(MARBLE_VERSION "${PROJECT_VERSION}")
configure_file("${PROJECT_SOURCE_DIR}/app/share/${MARBLE_APP_ID}.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/share/${MARBLE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/share/${MARBLE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# Screenshots: the real program, headless, on a fresh record, through a script.
set(_marble_shots "${CMAKE_BINARY_DIR}/screenshots")
add_custom_command(
  OUTPUT "${_marble_shots}/round.png" "${_marble_shots}/collection.png" "${_marble_shots}/stages.png"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_marble_shots}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${_marble_shots}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${_marble_shots}" "$<TARGET_FILE:marble>" --headless
          --script "${PROJECT_SOURCE_DIR}/app/share/screenshots.txt" --data-dir "${_marble_shots}/record"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_marble_shots}/record"
  DEPENDS marble "${PROJECT_SOURCE_DIR}/app/share/screenshots.txt"
  COMMENT "Drawing the screenshots for the software centres"
  VERBATIM)
add_custom_target(marble_screenshots ALL
  DEPENDS "${_marble_shots}/round.png" "${_marble_shots}/collection.png" "${_marble_shots}/stages.png")
install(FILES "${_marble_shots}/round.png" "${_marble_shots}/collection.png" "${_marble_shots}/stages.png"
  DESTINATION "${MARBLE_DATA_DIR}/screenshots")

# The man page and the changelog compressed, as Debian ships them (-n: no
# name or time stamp, so the same sources give the same bytes).
find_program(MARBLE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/share/marble-machine.6.gz"
  COMMAND "${MARBLE_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/app/share/marble-machine.6" > "${CMAKE_BINARY_DIR}/share/marble-machine.6.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/app/share/marble-machine.6")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/share/changelog.gz"
  COMMAND "${MARBLE_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/packaging/changelog" > "${CMAKE_BINARY_DIR}/share/changelog.gz"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog")
add_custom_target(marble_docs ALL DEPENDS "${CMAKE_BINARY_DIR}/share/marble-machine.6.gz" "${CMAKE_BINARY_DIR}/share/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/share/marble-machine.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
set(MARBLE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/marble-machine")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/share/changelog.gz"
  DESTINATION "${MARBLE_DOC_DIR}")
# The symbols' package is a package too: it carries the same two.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/share/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/marble-machine-dbgsym" COMPONENT debug EXCLUDE_FROM_ALL)

include(cmake/Package.cmake)
