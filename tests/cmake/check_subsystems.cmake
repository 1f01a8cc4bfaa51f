# cmake -DCASE=<case> -DROOT=<source root> -DWORK=<scratch folder> -P check_subsystems.cmake
# Writes a project whose src/ holds a few subsystem folders (interface libraries, so
# nothing is compiled), configures it with the build's own cmake/memberpos.cmake and
# checks what the configure did.
file(REMOVE_RECURSE "${WORK}")

function(folder path text)
  file(WRITE "${WORK}/project/src/${path}/CMakeLists.txt" "${text}\n")
endfunction()

file(WRITE "${WORK}/project/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.25)
project(subsystems LANGUAGES NONE)
include(${ROOT}/cmake/memberpos.cmake)
add_subdirectory(src)
get_property(order GLOBAL PROPERTY MEMBERPOS_SUBSYSTEM_FOLDERS)
message(STATUS "subsystem order: ${order}")
]=])
file(WRITE "${WORK}/project/src/CMakeLists.txt" "memberpos_add_subsystems()\n")

if(CASE STREQUAL "order")
  # Name order would be alpha, group/beta, zeta; the links put zeta before beta. The
  # comment in alpha names beta, which must not count (it would close a circle), and
  # group/ has no CMakeLists.txt of its own, so beta is found below it.
  folder(alpha "# memberpos_beta links this one\nmemberpos_glob_library(memberpos_alpha)")
  folder(group/beta "memberpos_glob_library(memberpos_beta LIBS memberpos_zeta)")
  folder(zeta "memberpos_glob_library(memberpos_zeta\n  LIBS memberpos_alpha)")
  set(expect_ok TRUE)
  set(expect "subsystem order: alpha;zeta;group/beta")
elseif(CASE STREQUAL "circle")
  folder(alpha "memberpos_glob_library(memberpos_alpha LIBS memberpos_beta)")
  folder(beta "memberpos_glob_library(memberpos_beta LIBS memberpos_gamma)")
  folder(gamma "memberpos_glob_library(memberpos_gamma LIBS memberpos_alpha)")
  set(expect_ok FALSE)
  set(expect "Libraries link in a circle: src/alpha (memberpos_alpha) -> src/beta (memberpos_beta) -> src/gamma (memberpos_gamma) -> src/alpha (memberpos_alpha)")
elseif(CASE STREQUAL "hidden_circle")
  # alpha names beta only through a variable, so only the libraries' real links show
  # the circle.
  folder(alpha "set(lib memberpos_be)\nmemberpos_glob_library(memberpos_alpha LIBS \${lib}ta)")
  folder(beta "memberpos_glob_library(memberpos_beta LIBS memberpos_alpha)")
  set(expect_ok FALSE)
  set(expect "Libraries link in a circle: src/alpha (memberpos_alpha) -> src/beta (memberpos_beta) -> src/alpha (memberpos_alpha)")
elseif(CASE STREQUAL "include_linked")
  # alpha links beta only through gamma, and includes the headers of both; beta's own
  # header includes itself by its folder. A comment, an angle include and a folder that
  # is no subsystem (support/) are not includes of a library.
  folder(alpha "memberpos_glob_library(memberpos_alpha LIBS memberpos_gamma)")
  folder(gamma "memberpos_glob_library(memberpos_gamma LIBS memberpos_beta)")
  folder(beta "memberpos_glob_library(memberpos_beta)")
  file(WRITE "${WORK}/project/src/alpha/a.h"
       "#pragma once\n#include \"beta/b.h\"\n#include \"gamma/g.h\"\n#include \"support/s.h\"\n")
  file(WRITE "${WORK}/project/src/gamma/g.h" "#pragma once\n// #include \"alpha/a.h\"\n")
  file(WRITE "${WORK}/project/src/beta/b.h" "#pragma once\n#include \"beta/b2.h\"\n#include <alpha/a.h>\n")
  file(WRITE "${WORK}/project/src/beta/b2.h" "#pragma once\n")
  set(expect_ok TRUE)
  set(expect "subsystem order: beta;gamma;alpha")
elseif(CASE STREQUAL "include_unlinked")
  # beta's header reaches up into alpha, which links beta; group/delta includes a header
  # of beta without linking it. Both are named, with the longest folder matched
  # (group/delta, not a folder "group").
  folder(alpha "memberpos_glob_library(memberpos_alpha LIBS memberpos_beta)")
  folder(beta "memberpos_glob_library(memberpos_beta)")
  folder(group/delta "memberpos_glob_library(memberpos_delta)")
  file(WRITE "${WORK}/project/src/alpha/a.h" "#pragma once\n#include \"beta/b.h\"\n")
  file(WRITE "${WORK}/project/src/beta/b.h" "#pragma once\n  #  include \"alpha/a.h\"\n")
  file(WRITE "${WORK}/project/src/group/delta/d.h" "#pragma once\n#include \"beta/b.h\"\n")
  set(expect_ok FALSE)
  set(expect "Files include headers of libraries their target does not link: src/beta/b.h (memberpos_beta) includes alpha/a.h of memberpos_alpha src/group/delta/d.h (memberpos_delta) includes beta/b.h of memberpos_beta")
elseif(CASE STREQUAL "include_closed")
  # screens is closed to every folder but top: desk's include and link of it are refused
  # although desk links it, top's are not, and its settings positions stay open to all
  # (form reads them without linking).
  folder(screens "memberpos_glob_library(memberpos_screens)\nmemberpos_closed_folder(INCLUDED_BY top)")
  folder(top "memberpos_glob_library(memberpos_top LIBS memberpos_desk memberpos_screens)")
  folder(desk "memberpos_glob_library(memberpos_desk LIBS memberpos_screens)")
  folder(form "memberpos_glob_library(memberpos_form)")
  file(WRITE "${WORK}/project/src/screens/s.h" "#pragma once\n#include \"screens/s2.h\"\n")
  file(WRITE "${WORK}/project/src/screens/s2.h" "#pragma once\n")
  file(WRITE "${WORK}/project/src/top/t.h" "#pragma once\n#include \"screens/s.h\"\n")
  file(WRITE "${WORK}/project/src/desk/d.h"
       "#pragma once\n#include \"screens/settings_positions.h\"\n#include \"screens/s.h\"\n")
  file(WRITE "${WORK}/project/src/form/f.h" "#pragma once\n#include \"screens/settings_positions.h\"\n")
  set(expect_ok FALSE)
  set(expect "Files include or libraries link a folder of screens closed to them: src/desk (memberpos_desk) links memberpos_screens src/desk/d.h (memberpos_desk) includes screens/s.h Only these folders may include or link a closed folder: src/screens (memberpos_screens): src/top")
elseif(CASE STREQUAL "include_closed_open")
  # The same folders with desk's include and link gone: nothing is refused.
  folder(screens "memberpos_glob_library(memberpos_screens)\nmemberpos_closed_folder(INCLUDED_BY top)")
  folder(top "memberpos_glob_library(memberpos_top LIBS memberpos_desk memberpos_screens)")
  folder(desk "memberpos_glob_library(memberpos_desk)")
  file(WRITE "${WORK}/project/src/top/t.h" "#pragma once\n#include \"screens/s.h\"\n#include \"desk/d.h\"\n")
  file(WRITE "${WORK}/project/src/desk/d.h" "#pragma once\n#include \"screens/settings_positions.h\"\n")
  set(expect_ok TRUE)
  set(expect "subsystem order: desk;screens;top")
elseif(CASE STREQUAL "two_libraries")
  # alpha builds two libraries in its own folder; beta keeps its second in a subfolder.
  folder(alpha "memberpos_glob_library(memberpos_alpha)\nmemberpos_glob_library(memberpos_alpha_forms LIBS memberpos_alpha)")
  folder(beta "memberpos_glob_library(memberpos_beta)\nadd_subdirectory(forms)")
  folder(beta/forms "memberpos_glob_library(memberpos_betaforms LIBS memberpos_beta)")
  set(expect_ok FALSE)
  set(expect "src/alpha builds more than one library: memberpos_alpha, memberpos_alpha_forms")
elseif(CASE STREQUAL "library_subfolder")
  folder(beta "memberpos_glob_library(memberpos_beta)\nadd_subdirectory(forms)")
  folder(beta/forms "memberpos_glob_library(memberpos_betaforms LIBS memberpos_beta)")
  set(expect_ok TRUE)
  set(expect "subsystem order: beta")
elseif(CASE STREQUAL "namespace_foreign")
  # alpha's header declares beta's namespace for code of its own, and platform/gamma (a
  # library folder below one with no library) the folder above it; blocks that only
  # declare another namespace's classes ahead, and a file of its own namespace, pass.
  folder(alpha "memberpos_glob_library(memberpos_alpha)")
  folder(platform/gamma "memberpos_glob_library(memberpos_gamma)")
  file(WRITE "${WORK}/project/src/alpha/a.h"
       "#pragma once\nnamespace memberpos::beta {\nclass Ahead;\nstruct Also;\n}\n\nnamespace memberpos::alpha {\nint a();\n}\nnamespace memberpos::beta {\nint b();\n} // namespace memberpos::beta\n")
  file(WRITE "${WORK}/project/src/platform/gamma/g.h"
       "#pragma once\nnamespace memberpos::gamma {\nint g();\n}\nnamespace memberpos::platform {\nint p();\n}\n")
  set(expect_ok FALSE)
  set(expect "Files declare a namespace other than their folder's: src/alpha/a.h declares memberpos::beta, not memberpos::alpha src/platform/gamma/g.h declares memberpos::platform, not memberpos::gamma A file's")
elseif(CASE STREQUAL "namespace_own")
  # Each folder's own namespace, its message namespace below it, a subfolder library in its
  # parent's, and the settings forms under the namespace the exceptions give them.
  folder(alpha "memberpos_glob_library(memberpos_alpha)\nadd_subdirectory(forms)")
  folder(alpha/forms "memberpos_glob_library(memberpos_alphaforms LIBS memberpos_alpha)")
  folder(settings "memberpos_glob_library(memberpos_settingsforms)")
  file(WRITE "${WORK}/project/src/alpha/a.h"
       "#pragma once\nnamespace memberpos::alpha::msg {\n}\nnamespace memberpos::alpha {\nint a();\n}\n")
  file(WRITE "${WORK}/project/src/alpha/forms/f.h" "#pragma once\nnamespace memberpos::alpha {\nint f();\n}\n")
  file(WRITE "${WORK}/project/src/settings/s.h" "#pragma once\nnamespace memberpos::settingsforms {\nint s();\n}\n")
  set(expect_ok TRUE)
  set(expect "subsystem order: alpha;settings")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/project" -B "${WORK}/build" "-DROOT=${ROOT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
# CMake wraps long messages; compare with the line breaks and indents taken out.
string(REGEX REPLACE "[\n ]+" " " flat "${all}")
if(expect_ok AND NOT result EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${all}")
elseif(NOT expect_ok AND result EQUAL 0)
  message(FATAL_ERROR "configure succeeded; expected it to stop:\n${all}")
endif()
string(FIND "${flat}" "${expect}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${expect}\" in:\n${all}")
endif()
