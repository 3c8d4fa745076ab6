# Writes the ctest entries of the window test program: one per test function of each of its QtTest
# classes, named <class>.<function>, each running "PROGRAM <class> <function>" on Qt's offscreen
# platform with a timeout of TIMEOUT seconds. Run with -D PROGRAM=... -D OUTPUT=... -D TIMEOUT=...
set(ENV{QT_QPA_PLATFORM} offscreen)

# Runs the program with the given arguments and sets `lines` to its output's lines.
function(program_lines lines)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${status}):\n${output}${errors}")
  endif()
  string(REPLACE "\n" ";" output "${output}")
  set(${lines} "${output}" PARENT_SCOPE)
endfunction()

set(entries "")
set(count 0)
program_lines(classes --classes)
foreach(class IN LISTS classes)
  if(class STREQUAL "")
    continue()
  endif()
  # QtTest's -functions prints each test function as "name()"; data functions are not listed.
  program_lines(functions ${class} -functions)
  foreach(line IN LISTS functions)
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
      continue()
    endif()
    set(name "${class}.${CMAKE_MATCH_1}")
    string(APPEND entries
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[${class}]==] [==[${CMAKE_MATCH_1}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test function")
endif()
file(WRITE "${OUTPUT}" "${entries}")
