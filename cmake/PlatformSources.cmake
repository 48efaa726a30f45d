# A source with a browser twin: X_web.cpp stands in for X.cpp in the browser
# build (the same header, another back end); the desktop build leaves every
# *_web.cpp out. One rule for every topic folder.
function(marble_platform_sources var)
  set(sources ${${var}})
  set(web_sources ${sources})
  list(FILTER web_sources INCLUDE REGEX "_web\\.cpp$")
  if(EMSCRIPTEN)
    foreach(web IN LISTS web_sources)
      string(REGEX REPLACE "_web\\.cpp$" ".cpp" desktop "${web}")
      list(REMOVE_ITEM sources "${desktop}")
    endforeach()
  else()
    list(REMOVE_ITEM sources ${web_sources})
    # The browser's own platform folder (its host, its compatibility headers).
    list(FILTER sources EXCLUDE REGEX "/platform/web/")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
