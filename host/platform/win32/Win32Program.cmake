# The Windows program file: GUI subsystem, wide-character entry, the system
# libraries the Win32 platform files use, and the resources (manifest,
# version, icon).
set(VUDE_WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})

function(vude_windows_libraries target)
  target_compile_options(${target} PUBLIC -municode)
  target_link_options(${target} PUBLIC -municode -static)
  target_link_libraries(${target} PUBLIC
    ws2_32 mswsock shell32 ole32 uuid user32 advapi32 bcrypt winhttp crypt32)
  # Compiled into every program that links the library (see the file).
  target_sources(${target} INTERFACE ${VUDE_WIN32_DIR}/NarrowIsUtf8Win32.cpp)
endfunction()

function(vude_windows_program target)
  target_sources(${target} PRIVATE ${VUDE_WIN32_DIR}/Program.rc)
  set_source_files_properties(${VUDE_WIN32_DIR}/Program.rc PROPERTIES
    OBJECT_DEPENDS "${VUDE_WIN32_DIR}/Program.manifest;${VUDE_WIN32_DIR}/Program.ico")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE OUTPUT_NAME "KORVANTO Vude")
  # The handed-out file carries no debug sections (about half a megabyte).
  target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
endfunction()
