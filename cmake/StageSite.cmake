# Stages the served tree and writes the source file that compiles it into the
# host program. Run with cmake -P at every build; rewrites its outputs only
# when something changed.
#   -DWEB_DIR=<repo>/web          the page as written
#   -DNODE_MODULES=<repo>/node_modules
#   -DWASM_DIR=<dir with core.mjs, core.wasm>
#   -DGEN_DIR=<dir of build-made page files, laid over web/>   (optional)
#   -DSITE_DIR=<staging folder>   the served tree as a folder (tests read it)
#   -DOUT=<generated .cpp>
#   -DPE=ON|OFF                   PE object files name their read-only section differently
cmake_minimum_required(VERSION 3.20)

set(_pairs "")  # list of "<served path>|<source file>"
file(GLOB_RECURSE _web RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
foreach(f IN LISTS _web)
  if(f MATCHES "\\.md$" OR f MATCHES "(^|/)\\.")
    continue()
  endif()
  list(APPEND _pairs "${f}|${WEB_DIR}/${f}")
endforeach()
if(GEN_DIR AND EXISTS ${GEN_DIR})
  file(GLOB_RECURSE _gen RELATIVE ${GEN_DIR} ${GEN_DIR}/*)
  foreach(f IN LISTS _gen)
    list(APPEND _pairs "${f}|${GEN_DIR}/${f}")
  endforeach()
endif()
list(APPEND _pairs
  "lib/three.module.js|${NODE_MODULES}/three/build/three.module.js"
  "lib/mp4-muxer.mjs|${NODE_MODULES}/mp4-muxer/build/mp4-muxer.mjs"
  "wasm/core.mjs|${WASM_DIR}/core.mjs"
  "wasm/core.wasm|${WASM_DIR}/core.wasm")

if(PE)
  set(_section ".section .rdata,\\\"dr\\\"")
else()
  set(_section ".section .rodata")
endif()

set(_asm "")
set(_decl "")
set(_table "")
set(_n 0)
list(SORT _pairs)
foreach(p IN LISTS _pairs)
  string(REPLACE "|" ";" _pv "${p}")
  list(GET _pv 0 _path)
  list(GET _pv 1 _src)
  if(NOT EXISTS ${_src})
    message(FATAL_ERROR "page file missing: ${_src}")
  endif()
  configure_file(${_src} ${SITE_DIR}/${_path} COPYONLY)
  file(MD5 ${_src} _md5)
  set(_sym "vude_site_${_n}")
  string(APPEND _asm "    \".balign 16\\n${_sym}:\\n.incbin \\\"${SITE_DIR}/${_path}\\\"\\n${_sym}_end:\\n.byte 0\\n\"  // ${_md5}\n")
  string(APPEND _decl "extern \"C\" const char ${_sym}[];\nextern \"C\" const char ${_sym}_end[];\n")
  string(APPEND _table "    {\"/${_path}\", {${_sym}, static_cast<size_t>(${_sym}_end - ${_sym})}},\n")
  math(EXPR _n "${_n} + 1")
endforeach()

set(_text "// Generated at build time: the served page files, compiled in.
#include \"SiteFiles.h\"

#include <cstddef>

asm(\"${_section}\\n\"
${_asm}    \".text\\n\");

${_decl}
namespace vude::site {

std::span<const File> files() {
  static const File table[] = {
${_table}  };
  return table;
}

}  // namespace vude::site
")
set(_old "")
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE ${OUT} "${_text}")
endif()
