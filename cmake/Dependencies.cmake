# Every library comes from Debian's archive; tools/install-deps.sh installs them.
# A missing one stops the configure step with the Debian package to install.
# The browser build (emcmake) takes its libraries from cmake/WebDependencies.cmake.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()

macro(marble_require found pkg)
  if(NOT ${found})
    message(FATAL_ERROR "Missing dependency: install the Debian package '${pkg}' (or run tools/install-deps.sh)")
  endif()
endmacro()

find_package(PkgConfig QUIET)
marble_require(PKG_CONFIG_FOUND pkg-config)

find_package(fmt CONFIG QUIET)
marble_require(fmt_FOUND libfmt-dev)
find_package(spdlog CONFIG QUIET)
marble_require(spdlog_FOUND libspdlog-dev)
find_package(SQLite3 QUIET)
marble_require(SQLite3_FOUND libsqlite3-dev)
find_package(nlohmann_json CONFIG QUIET)
marble_require(nlohmann_json_FOUND nlohmann-json3-dev)
find_package(pugixml CONFIG QUIET)
marble_require(pugixml_FOUND libpugixml-dev)
find_package(CLI11 CONFIG QUIET)
marble_require(CLI11_FOUND libcli11-dev)
find_package(ICU QUIET COMPONENTS uc i18n)
marble_require(ICU_FOUND libicu-dev)
find_package(CURL QUIET)
marble_require(CURL_FOUND libcurl4-openssl-dev)
# Box2D: Debian's 2.4.1 source built without its profiling timer, static and
# link-time optimised (tools/box2d.sh, cached outside the tree); OFF links
# Debian's libbox2d as installed. Both give the same simulation to the bit.
option(MARBLE_BOX2D_FROM_SOURCE "Build Box2D from Debian's source package without its timer (tools/box2d.sh)" ON)
if(MARBLE_BOX2D_FROM_SOURCE AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "Box2D from source needs GCC (its objects are GCC's link-time objects); using Debian's libbox2d")
  set(MARBLE_BOX2D_FROM_SOURCE OFF)
endif()
if(MARBLE_BOX2D_FROM_SOURCE)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/box2d.sh
                  OUTPUT_VARIABLE MARBLE_BOX2D_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE box2d_result)
  if(NOT box2d_result EQUAL 0 OR NOT EXISTS "${MARBLE_BOX2D_PREFIX}/lib/libbox2d.a")
    message(FATAL_ERROR "tools/box2d.sh could not build Box2D from Debian's source package; "
                        "see its messages above, or configure with -DMARBLE_BOX2D_FROM_SOURCE=OFF")
  endif()
  message(STATUS "Box2D from Debian's source, without its timer: ${MARBLE_BOX2D_PREFIX}")
  add_library(box2d::box2d STATIC IMPORTED GLOBAL)
  set_target_properties(box2d::box2d PROPERTIES
    IMPORTED_LOCATION "${MARBLE_BOX2D_PREFIX}/lib/libbox2d.a"
    INTERFACE_INCLUDE_DIRECTORIES "${MARBLE_BOX2D_PREFIX}/include"
    # Its objects carry GCC's intermediate code too: an -flto link optimises
    # across them, any other link takes their plain machine code.
    INTERFACE_LINK_OPTIONS "-flto=auto")
else()
  find_package(box2d CONFIG QUIET)
  marble_require(box2d_FOUND libbox2d-dev)
endif()
pkg_check_modules(NETTLE QUIET IMPORTED_TARGET nettle)
marble_require(NETTLE_FOUND nettle-dev)
pkg_check_modules(FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
marble_require(FONTCONFIG_FOUND libfontconfig-dev)
find_package(SDL2 CONFIG QUIET)
marble_require(SDL2_FOUND libsdl2-dev)
pkg_check_modules(SDL2_TTF QUIET IMPORTED_TARGET SDL2_ttf)
marble_require(SDL2_TTF_FOUND libsdl2-ttf-dev)
# Debian's SDL2_image version file is broken: never ask for a version.
pkg_check_modules(SDL2_IMAGE QUIET IMPORTED_TARGET SDL2_image)
marble_require(SDL2_IMAGE_FOUND libsdl2-image-dev)
pkg_check_modules(SDL2_MIXER QUIET IMPORTED_TARGET SDL2_mixer)
marble_require(SDL2_MIXER_FOUND libsdl2-mixer-dev)
find_package(ZLIB QUIET)
marble_require(ZLIB_FOUND zlib1g-dev)
# The sprites' PNGs inflated in one call, about three times zlib's speed.
pkg_check_modules(LIBDEFLATE QUIET IMPORTED_TARGET libdeflate)
marble_require(LIBDEFLATE_FOUND libdeflate-dev)
find_package(Threads REQUIRED)

if(MARBLE_BUILD_TESTS)
  find_package(GTest QUIET)
  marble_require(GTest_FOUND "libgtest-dev libgmock-dev")
endif()
if(MARBLE_BUILD_BENCH)
  find_package(benchmark QUIET)
  marble_require(benchmark_FOUND libbenchmark-dev)
endif()
