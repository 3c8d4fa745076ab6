# Settings of the Windows build (cross-compiled with MinGW-w64, see scripts/windows_build.sh).

# One self-contained .exe per program: the C++ runtime, libgcc and winpthreads linked in, so that
# nothing but the executable has to be copied. Programs that use Qt's DLLs take the runtime DLLs that
# Qt itself uses instead, so that one C++ runtime serves the whole process.
add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:CORVANE_SHARED_RUNTIME>>>:-static>)
function(corvane_use_shared_runtime target)
  set_target_properties(${target} PROPERTIES CORVANE_SHARED_RUNTIME ON)
endfunction()
# Resource scripts carry the application icon into the window's executable.
enable_language(RC)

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
