# Header-only libraries of the build machine (Boost, nlohmann/json) for the
# Windows cross build. /usr/include itself must not be searched there (its C
# library headers would shadow mingw's), so a build-tree folder holding only
# links to the libraries' own folders stands in for it.
set(_vude_wh ${CMAKE_BINARY_DIR}/foreign-include)
file(MAKE_DIRECTORY ${_vude_wh})
foreach(_lib boost nlohmann)
  if(NOT EXISTS ${_vude_wh}/${_lib})
    file(CREATE_LINK /usr/include/${_lib} ${_vude_wh}/${_lib} SYMBOLIC)
  endif()
endforeach()
add_library(vude_foreign_headers INTERFACE)
target_include_directories(vude_foreign_headers SYSTEM INTERFACE ${_vude_wh})
# Asio on Windows: Windows 10 API level, and no auto-linking pragmas.
# Beast writes files through Win32 with UTF-8 names (its stdio files would
# take the names in the ANSI code page).
target_compile_definitions(vude_foreign_headers INTERFACE _WIN32_WINNT=0x0A00 WINVER=0x0A00 BOOST_ALL_NO_LIB
  BOOST_BEAST_USE_WIN32_FILE=1)
add_library(Boost::headers ALIAS vude_foreign_headers)
add_library(nlohmann_json::nlohmann_json ALIAS vude_foreign_headers)
