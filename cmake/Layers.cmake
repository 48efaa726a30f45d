# The layers and the engine's topics, and the check that keeps them apart.
#
# Three layers, arrows down only: app/ (programs) -> game/ -> engine/. Inside
# the engine every topic folder is a library of its own, declared with the
# topics it builds on (marble_engine_topic in engine/CMakeLists.txt). A topic
# can only name topics declared before it, so no two topics can need each
# other. tools/check_includes.py then reads every #include of engine/, game/
# and app/ against these declarations; it runs in every build (target
# marble_include_check, which every topic library waits for) and as a test.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(MARBLE_LAYER_RULES "${CMAKE_BINARY_DIR}/layer_rules.txt")
set_property(GLOBAL PROPERTY MARBLE_ENGINE_TOPICS "")

# marble_engine_topic(NAME [DEPS topic...] [LIBS target...] [PUBLIC_LIBS target...] [EXCLUDE regex...])
#   DEPS         engine topics whose headers this one includes (declared earlier)
#   LIBS         third-party libraries only its own sources use
#   PUBLIC_LIBS  third-party libraries its headers expose
#   EXCLUDE      regexes of sources under the folder this build leaves out
#                (a backend of another platform: pass it inside if(EMSCRIPTEN))
# Every .cpp under engine/NAME/ is compiled, so a new file needs no edit here.
function(marble_engine_topic name)
  cmake_parse_arguments(T "" "" "DEPS;LIBS;PUBLIC_LIBS;EXCLUDE" ${ARGN})
  set(target marble_engine_${name})
  foreach(dep IN LISTS T_DEPS)
    if(NOT TARGET marble_engine_${dep})
      message(FATAL_ERROR "engine topic '${name}' builds on '${dep}', which is not a topic declared before it "
                          "(topics are declared bottom up in engine/CMakeLists.txt, so none can need a later one)")
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  foreach(pattern IN LISTS T_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  list(TRANSFORM T_DEPS PREPEND marble_engine_ OUTPUT_VARIABLE dep_targets)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${dep_targets} ${T_PUBLIC_LIBS} PRIVATE marble_warnings ${T_LIBS})
    add_dependencies(${target} marble_include_check)
  else()
    # Headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${dep_targets} ${T_PUBLIC_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY MARBLE_ENGINE_TOPICS ${name})
  set_property(GLOBAL PROPERTY MARBLE_ENGINE_TOPIC_DEPS_${name} ${T_DEPS})
endfunction()

# After the topics: every folder under engine/ must be one, then the rules
# file the include check reads.
function(marble_write_layer_rules)
  get_property(topics GLOBAL PROPERTY MARBLE_ENGINE_TOPICS)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/engine ${PROJECT_SOURCE_DIR}/engine/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/engine/${entry} AND NOT entry IN_LIST topics)
      message(FATAL_ERROR "engine/${entry}/ is not a declared topic: add marble_engine_topic(${entry} DEPS ...) "
                          "to engine/CMakeLists.txt with the topics it builds on")
    endif()
  endforeach()
  set(text "# Written by cmake/Layers.cmake from engine/CMakeLists.txt; read by tools/check_includes.py.\n")
  foreach(topic IN LISTS topics)
    get_property(deps GLOBAL PROPERTY MARBLE_ENGINE_TOPIC_DEPS_${topic})
    list(JOIN deps " " deps)
    string(APPEND text "topic ${topic}: ${deps}\n")
  endforeach()
  # Which layer may include which; SDL headers stay below the game.
  string(APPEND text "layer engine: engine\n")
  string(APPEND text "layer game: engine game\n")
  string(APPEND text "layer app: engine game app\n")
  string(APPEND text "forbid game: SDL SDL2/\n")
  file(CONFIGURE OUTPUT ${MARBLE_LAYER_RULES} CONTENT "${text}" @ONLY)
endfunction()

# The check, as a build step. It reads every source of the three layers, so
# it reruns whenever one of them changes (a fraction of a second).
function(marble_add_include_check)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
       ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/game/*.cpp
       ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_includes.py --source ${PROJECT_SOURCE_DIR}
            --rules ${MARBLE_LAYER_RULES} --stamp ${stamp}
    DEPENDS ${checked} ${MARBLE_LAYER_RULES} ${PROJECT_SOURCE_DIR}/tools/check_includes.py
    COMMENT "Checking the includes of engine/, game/ and app/ against their layers"
    VERBATIM)
  add_custom_target(marble_include_check ALL DEPENDS ${stamp})
endfunction()
