# Installs like a desktop game (GNUInstallDirs):
#   <bindir>/marble-machine
#   <datadir>/marble-machine/assets             the built-in assets
#   <datadir>/marble-machine/generated_assets   the generated art and sounds
#   <datadir>/applications/marble-machine.desktop
#   <datadir>/icons/hicolor/<N>x<N>/apps/marble-machine.png
#   <mandir>/man6/marble-machine.6
# The program finds its data from where it lies (<bindir>/<relative path to
# the data folder>), so the installed tree can be moved as a whole. The build
# lays out the same folder beside its programs, as links into the source tree
# and the generator's output: no absolute path is compiled in.
include(GNUInstallDirs)

set(MARBLE_DATA_DIR "${CMAKE_INSTALL_DATADIR}/marble-machine")
file(RELATIVE_PATH MARBLE_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/marble-machine")
target_compile_definitions(marble_engine_assets PRIVATE MARBLE_DATA_FROM_BIN="${MARBLE_DATA_FROM_BIN}")

# The build's programs live one folder down (<build>/app, <build>/tests, <build>/bench).
get_filename_component(_marble_stage "${CMAKE_BINARY_DIR}/app/${MARBLE_DATA_FROM_BIN}" ABSOLUTE)
file(MAKE_DIRECTORY "${_marble_stage}")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/assets" "${_marble_stage}/assets" SYMBOLIC)
file(CREATE_LINK "${MARBLE_GENERATED_ASSETS_DIR}" "${_marble_stage}/generated_assets" SYMBOLIC)

install(TARGETS marble RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${MARBLE_DATA_DIR}/assets")
install(DIRECTORY "${MARBLE_GENERATED_ASSETS_DIR}/" DESTINATION "${MARBLE_DATA_DIR}/generated_assets"
  PATTERN "icons" EXCLUDE
  PATTERN "contact_sheet.png" EXCLUDE)
install(DIRECTORY "${MARBLE_GENERATED_ASSETS_DIR}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${PROJECT_SOURCE_DIR}/app/share/marble-machine.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/app/share/marble-machine.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
