# vude_embed_site(<target>): compiles the served page tree into <target> and
# stages it as a folder at ${VUDE_SITE_DIR} (end-to-end and page tests use it).
set(VUDE_WASM_DIR ${CMAKE_BINARY_DIR}/wasm CACHE PATH "folder of core.mjs and core.wasm")
set(VUDE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(VUDE_SITE_GEN_DIR ${CMAKE_BINARY_DIR}/site-gen)

function(vude_embed_site target)
  set(_out ${CMAKE_BINARY_DIR}/site_files.cpp)
  if(WIN32)
    set(_pe ON)
  else()
    set(_pe OFF)
  endif()
  if(NOT TARGET vude_site)
    add_custom_target(vude_site
      COMMAND ${CMAKE_COMMAND}
        -DWEB_DIR=${PROJECT_SOURCE_DIR}/web
        -DNODE_MODULES=${PROJECT_SOURCE_DIR}/node_modules
        -DWASM_DIR=${VUDE_WASM_DIR}
        -DGEN_DIR=${VUDE_SITE_GEN_DIR}
        -DSITE_DIR=${VUDE_SITE_DIR}
        -DOUT=${_out}
        -DPE=${_pe}
        -P ${PROJECT_SOURCE_DIR}/cmake/StageSite.cmake
      BYPRODUCTS ${_out}
      COMMENT "Staging the page files")
  endif()
  target_sources(${target} PRIVATE ${_out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host)
  add_dependencies(${target} vude_site)
endfunction()
