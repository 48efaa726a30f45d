# The browser build's libraries (configured with emcmake, built with Debian's
# emscripten). tools/web-deps.sh builds them from Debian's source packages
# into a prefix outside the repository; MARBLE_WEB_PREFIX names it, or the
# configure step runs the script (which reuses what it built before).
#
# The targets keep the desktop's names, so the engine's and the game's link
# lines read the same on both. Three have no library behind them here: HTTP
# goes through the browser's fetch, dates and numbers through its Intl, and the
# one font is packed with the page (the *_web.cpp sources, cmake/PlatformSources.cmake).
set(MARBLE_WEB_PREFIX "" CACHE PATH "The browser libraries' prefix (empty: built by tools/web-deps.sh)")
if(NOT MARBLE_WEB_PREFIX)
  message(STATUS "Building or finding the browser libraries (tools/web-deps.sh)")
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/tools/web-deps.sh"
    OUTPUT_VARIABLE _marble_web_prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _marble_web_rc)
  if(NOT _marble_web_rc EQUAL 0 OR NOT IS_DIRECTORY "${_marble_web_prefix}")
    message(FATAL_ERROR "tools/web-deps.sh could not build the browser libraries (see its messages above)")
  endif()
  set(MARBLE_WEB_PREFIX "${_marble_web_prefix}" CACHE PATH "" FORCE)
endif()
message(STATUS "Browser libraries: ${MARBLE_WEB_PREFIX}")

# No tests or benchmarks run in the browser build: the desktop builds run them,
# and tests/web drives this build's page in a browser.
set(MARBLE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(MARBLE_BUILD_BENCH OFF CACHE BOOL "" FORCE)

list(PREPEND CMAKE_PREFIX_PATH "${MARBLE_WEB_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${MARBLE_WEB_PREFIX}")

# The game runs threads (sprite decoding, the write queue): every object is
# built for shared memory. Emscripten ignores exceptions unless asked; the
# game's error paths need them.
add_compile_options(-pthread $<$<COMPILE_LANGUAGE:CXX>:-fexceptions>)
add_link_options(-pthread -fexceptions)
# Emscripten's libc++ 13 lacks <coroutine> and the floating-point charconv:
# engine/platform/web/compat fills both in (fast_float and fmt behind the latter).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/platform/web/compat")
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM's arguments are $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)

set(_marble_web_lib "${MARBLE_WEB_PREFIX}/lib")
set(_marble_web_include "${MARBLE_WEB_PREFIX}/include")
# Emscripten puts its own SDL 1 headers on the system path, ahead of any
# -isystem: our SDL2's come first as a plain include folder.
include_directories(BEFORE "${_marble_web_include}/SDL2")
# The prefix's headers for every target, as /usr/include is on the desktop.
include_directories(SYSTEM "${_marble_web_include}")

# One imported static library from the prefix.
function(marble_web_library target file)
  if(NOT EXISTS "${_marble_web_lib}/${file}")
    message(FATAL_ERROR "The browser libraries in ${MARBLE_WEB_PREFIX} lack ${file}: run tools/web-deps.sh")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_marble_web_lib}/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${_marble_web_include};${ARGN}")
endfunction()
function(marble_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_marble_web_include}")
endfunction()
function(marble_web_none target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
endfunction()

find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
marble_web_library(SQLite::SQLite3 libsqlite3.a)
marble_web_library(PkgConfig::NETTLE libnettle.a)
marble_web_library(ZLIB::ZLIB libz.a)
marble_web_library(marble_web_freetype libfreetype.a "${_marble_web_include}/freetype2")
set_property(TARGET marble_web_freetype PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
# SDL2_mixer by path: naming it with -l would ask for emscripten's own port,
# which downloads.
marble_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a "${_marble_web_include}/SDL2")
marble_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a "${_marble_web_include}/SDL2")
marble_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a "${_marble_web_include}/SDL2")
set_property(TARGET PkgConfig::SDL2_TTF PROPERTY INTERFACE_LINK_LIBRARIES marble_web_freetype SDL2::SDL2)
set_property(TARGET PkgConfig::SDL2_MIXER PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
set_property(TARGET PkgConfig::SDL2_IMAGE PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
marble_web_headers(nlohmann_json::nlohmann_json)
marble_web_headers(CLI11::CLI11)
marble_web_none(ICU::uc)
marble_web_none(ICU::i18n)
marble_web_none(CURL::libcurl)
marble_web_none(PkgConfig::FONTCONFIG)
find_package(Threads REQUIRED)
