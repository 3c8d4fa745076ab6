# Settings of the Windows build (cross-compiled with MinGW-w64, see scripts/windows_build.sh).

# One self-contained .exe per program: the C++ runtime, libgcc and winpthreads linked in, so that
# nothing but the executable has to be copied. Programs that use Qt's DLLs take the runtime DLLs that
# Qt itself uses instead, so that one C++ runtime serves the whole process.
add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:CORVANE_SHARED_RUNTIME>>>:-static>)
function(corvane_use_shared_runtime target)
  set_target_properties(${target} PROPERTIES CORVANE_SHARED_RUNTIME ON)
endfunction()
# No link time in the executables' headers: the same commit builds the same bytes (and the same zip).
add_link_options(-Wl,--no-insert-timestamp)

# Resource scripts carry the icon, the application manifest and the version information into both programs.
enable_language(RC)
set(CORVANE_COPYRIGHT "Copyright © 2026 DCS Corvane 开发组")
# Gives TARGET the resources of apps/windows/program.rc.in, with DESCRIPTION as the file description
# that Explorer's Properties show.
function(corvane_add_windows_resources target description)
  set(CORVANE_APP_NAME ${target})
  set(CORVANE_APP_DESCRIPTION "${description}")
  set(CORVANE_APP_ICON ${CMAKE_SOURCE_DIR}/src/dcs_corvane/window/resources/dcs_app.ico)
  set(CORVANE_APP_MANIFEST ${CMAKE_SOURCE_DIR}/apps/windows/program.manifest)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/apps/windows/program.rc.in ${script} @ONLY)
  # The resource compiler reports no dependencies: the files the script takes in are named here.
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${CORVANE_APP_ICON};${CORVANE_APP_MANIFEST}")
  target_sources(${target} PRIVATE ${script})
endfunction()

# Windows 10 is the oldest system the console colours and long paths are written for.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)

# PCRE2's pkg-config file does not say that its library is the static one.
add_compile_definitions(PCRE2_STATIC)

# ICU is linked statically: its headers must not declare DLL imports, and the static libraries
# depend on each other in the order i18n -> uc -> data, which CMake keeps when each names the next.
macro(corvane_link_static_icu)
  find_package(ICU REQUIRED COMPONENTS data)
  set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
  set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data advapi32)
  set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
endmacro()
