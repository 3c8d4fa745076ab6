# Turns page/index.html, style.css and app.js into one self-contained page, cut where a run puts its data,
# and writes the two pieces as byte arrays into a C++ header (run with cmake -P at build time).
#
# -DPAGE_DIR=<folder of the three files> -DOUTPUT=<header to write> -DTEMPLATE=<the page with its data's place
# marked, for tests that put data of their own there>
# Byte arrays, not string literals: some compilers cap the length of a literal far below a page's size.

# A file's text without its first line, which is a comment for the file's readers, not for the page.
function(read_page_file name out)
  file(READ "${PAGE_DIR}/${name}" text)
  string(FIND "${text}" "\n" end)
  string(SUBSTRING "${text}" 0 ${end} first_line)
  if(NOT first_line MATCHES "^(<!--|/\\*|//)")
    message(FATAL_ERROR "${PAGE_DIR}/${name}: the first line must be a comment saying what the file holds")
  endif()
  math(EXPR start "${end} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Replaces the one `marker` in `text_var` with `value`; fails when the marker is not there exactly once.
function(replace_marker text_var marker value)
  string(FIND "${${text_var}}" "${marker}" first)
  string(FIND "${${text_var}}" "${marker}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${PAGE_DIR}/index.html must hold \"${marker}\" exactly once")
  endif()
  string(REPLACE "${marker}" "${value}" text "${${text_var}}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# `text` as the body of a C++ byte array: one byte a number, 24 a line.
function(char_array_body text out)
  file(WRITE "${OUTPUT}.piece" "${text}")
  file(READ "${OUTPUT}.piece" hex HEX)
  file(REMOVE "${OUTPUT}.piece")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REPEAT "0x..," 24 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " body "${body}")
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

read_page_file(index.html page)
read_page_file(style.css style)
read_page_file(app.js app)
replace_marker(page "/* style.css */\n" "${style}")
replace_marker(page "// app.js\n" "${app}")

set(data_marker "<!-- report data -->")
file(WRITE "${TEMPLATE}" "${page}")
string(FIND "${page}" "${data_marker}" cut)
string(FIND "${page}" "${data_marker}" last REVERSE)
if(cut EQUAL -1 OR NOT cut EQUAL last)
  message(FATAL_ERROR "${PAGE_DIR}/index.html must hold \"${data_marker}\" exactly once")
endif()
string(SUBSTRING "${page}" 0 ${cut} head)
string(LENGTH "${data_marker}" marker_length)
math(EXPR tail_start "${cut} + ${marker_length}")
string(SUBSTRING "${page}" ${tail_start} -1 tail)

char_array_body("${head}" head_body)
char_array_body("${tail}" tail_body)
file(WRITE "${OUTPUT}" "// Made by embed_page.cmake from src/dcs_corvane/report/page/ at build time; do not edit.
#pragma once

namespace corvane::report::page_text {

// index.html up to the place of the report's data.
inline constexpr unsigned char kHead[] = {
    ${head_body}};

// index.html after the report's data.
inline constexpr unsigned char kTail[] = {
    ${tail_body}};

}  // namespace corvane::report::page_text
")
