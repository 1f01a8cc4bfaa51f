# cmake -DCASE=<case> -DROOT=<source root> -DWORK=<scratch folder> -P check_data_tables.cmake
# Writes a project whose src/ holds one folder's message or settings table, configures it
# with the build's own cmake/memberpos.cmake and checks the header it writes, or how it
# stops.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/project/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(tables LANGUAGES NONE)
include(${ROOT}/cmake/memberpos.cmake)
memberpos_data_tables()
]=])
set(table "${WORK}/project/src/shop/shop_messages.tsv")
set(header "${WORK}/build/generated/shop/shop_messages.tsv.h")
set(bad_line "a message line is its name, the Chinese text and the English text, separated by tabs")
set(positions "${WORK}/project/src/shop/settings_positions.tsv")
set(bad_setting "a setting line is its name, the settings set, the first position, the length and its meaning, separated by tabs")

if(CASE STREQUAL "written")
  # Notes, blank lines and the characters CMake itself would read (list separators,
  # brackets, variable and configure references) come out as they stand.
  file(WRITE "${table}" "# The shop's messages.\n\nfirst\t第一\tFirst\n"
                        "odd\tA;B [C] \${D} @E@\tQ \\\"q\\\" \\\\ end\\n\n# last\r\nlast\t末\tLast")
  set(expect_ok TRUE)
  set(expect "// Written by the configure from src/shop/shop_messages.tsv; edit that file, not this one.
// The shop's messages.

inline constexpr Message first{\"第一\", \"First\"};
inline constexpr Message odd{\"A;B [C] \${D} @E@\", \"Q \\\"q\\\" \\\\ end\\n\"};
// last
inline constexpr Message last{\"末\", \"Last\"};
")
elseif(CASE STREQUAL "two_fields")
  file(WRITE "${table}" "ok\t好\tOK\nbroken\t壞\n")
  set(expect_ok FALSE)
  set(expect "shop_messages.tsv:2: ${bad_line}")
elseif(CASE STREQUAL "four_fields")
  file(WRITE "${table}" "broken\t壞\tBroken\textra\n")
  set(expect_ok FALSE)
  set(expect "shop_messages.tsv:1: ${bad_line}")
elseif(CASE STREQUAL "bad_name")
  file(WRITE "${table}" "# note\n2nd\t二\tTwo\n")
  set(expect_ok FALSE)
  set(expect "shop_messages.tsv:2: ${bad_line}")
elseif(CASE STREQUAL "bare_quote")
  file(WRITE "${table}" "quote\t他說\"好\"\tHe said\n")
  set(expect_ok FALSE)
  set(expect "shop_messages.tsv:1: a quote or backslash in quote's text is not escaped")
elseif(CASE STREQUAL "dangling_backslash")
  file(WRITE "${table}" "slash\t斜\tEnds in \\\n")
  set(expect_ok FALSE)
  set(expect "shop_messages.tsv:1: a quote or backslash in slash's text is not escaped")
elseif(CASE STREQUAL "settings_written")
  # The notes above the first setting speak of the table and stay out of the list; a set
  # "0" and a name "N" are no false values.
  file(WRITE "${positions}" "# The shop's settings.\n\nfirst\t0\t12\t1\t'1' = on; [x]\n"
                            "# the second page */\nN\tM\t300\t20\tthe \\\"name\\\"\n")
  set(header "${WORK}/build/generated/shop/settings_positions.h")
  set(expect_ok TRUE)
  set(expect "#pragma once
// Written by the configure from src/shop/settings_positions.tsv; edit that file, not this one.
#include \"core/settings_catalogue.h\"

#define MEMBERPOS_SHOP_SETTINGS(X) \\
    X(first, '0', 12, 1, \"'1' = on; [x]\") \\
    /* the second page * / */ \\
    X(N, 'M', 300, 20, \"the \\\"name\\\"\") \\

MEMBERPOS_DECLARE_SETTINGS(shop, MEMBERPOS_SHOP_SETTINGS)
")
elseif(CASE STREQUAL "settings_bad_fields")
  # A set outside M, 0-9 and a-j, a position 0, a length that is no number, four fields.
  set(rows "bad_set\tz\t1\t1\tx" "bad_pos\t2\t0\t1\tx" "bad_len\t2\t5\tone\tx" "short\t2\t5\t1")
  set(i 0)
  foreach(row IN LISTS rows)
    math(EXPR i "${i} + 1")
    file(REMOVE_RECURSE "${WORK}/project/src/shop" "${WORK}/build")
    file(WRITE "${positions}" "ok\t2\t1\t1\tfine\n${row}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/project" -B "${WORK}/build" "-DROOT=${ROOT}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "[\n ]+" " " flat "${out}${err}")
    string(FIND "${flat}" "settings_positions.tsv:2: ${bad_setting}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "row ${i} (${row}) was not refused as expected:\n${out}${err}")
    endif()
  endforeach()
  return()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/project" -B "${WORK}/build" "-DROOT=${ROOT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(expect_ok)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${all}")
  endif()
  file(READ "${header}" written)
  if(NOT written STREQUAL expect)
    message(FATAL_ERROR "the header reads:\n${written}\nexpected:\n${expect}")
  endif()
  # A second configure leaves the unchanged header alone.
  file(TIMESTAMP "${header}" before "%s")
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/project" -B "${WORK}/build"
                  "-DROOT=${ROOT}" RESULT_VARIABLE again OUTPUT_QUIET ERROR_QUIET)
  file(TIMESTAMP "${header}" after "%s")
  if(NOT again EQUAL 0 OR NOT before STREQUAL after)
    message(FATAL_ERROR "a second configure rewrote the unchanged header")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "configure succeeded; expected it to stop:\n${all}")
  endif()
  string(REGEX REPLACE "[\n ]+" " " flat "${all}")
  string(FIND "${flat}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expect}\" in:\n${all}")
  endif()
endif()
