# nlohmann/json as an INTERFACE target. Under em++ the system include folder
# must not be searched (it pulls glibc headers), so a build-tree folder holding
# only a link to the library's headers stands in for it.
if(TARGET nlohmann_json::nlohmann_json)
  return()
endif()
if(EMSCRIPTEN)
  set(_nl_inc ${CMAKE_BINARY_DIR}/nlohmann-include)
  file(MAKE_DIRECTORY ${_nl_inc})
  if(NOT EXISTS ${_nl_inc}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${_nl_inc}/nlohmann SYMBOLIC)
  endif()
  add_library(vude_nlohmann INTERFACE)
  target_include_directories(vude_nlohmann SYSTEM INTERFACE ${_nl_inc})
  add_library(nlohmann_json::nlohmann_json ALIAS vude_nlohmann)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
endif()
