# memberpos_add_library(<name> SOURCES ... LIBS ...)
#   A static library for one source folder; the include root is src/.
function(memberpos_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# memberpos_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
#   One GoogleTest program; every test case becomes its own ctest entry so
#   ctest -j runs them side by side. Widget tests run on the offscreen platform.
function(memberpos_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} memberpos_testsupport memberpos_testmain GTest::gtest GTest::gmock)
  # GCC writes a name index of every object into the program (.debug_gnu_pubnames and
  # .debug_gnu_pubtypes, about 9 MB a test program, 300 times over) that only a linker
  # building a gdb index reads; gdb finds every name through the split debug information
  # without it, so the test programs drop it once linked.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_OBJCOPY)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.debug_gnu_pubnames
              --remove-section=.debug_gnu_pubtypes $<TARGET_FILE:${name}>
      VERBATIM)
  endif()
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# memberpos_glob_library(<name> LIBS ...)
#   A static library of every .cpp in the current source folder (an interface
#   library while the folder has none yet).
function(memberpos_glob_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB cpps CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(cpps)
    memberpos_add_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARG_LIBS)
      target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
  endif()
endfunction()

# memberpos_closed_folder(INCLUDED_BY <folder>...)
#   The current subsystem folder holds screens that only the named folders (relative to
#   src/) may include or link: the counter's screens, which only the program's start
#   opens. The include check refuses an include of the folder's headers from a file of
#   any other folder (its settings positions aside, which the settings forms read for
#   every folder) and a link of its library from any other folder's library, so that
#   what the desks share stays in the libraries below them and not among one desk's
#   screens.
function(memberpos_closed_folder)
  cmake_parse_arguments(ARG "" "" "INCLUDED_BY" ${ARGN})
  set_property(DIRECTORY PROPERTY MEMBERPOS_CLOSED_FOLDER TRUE)
  set_property(DIRECTORY PROPERTY MEMBERPOS_INCLUDED_BY ${ARG_INCLUDED_BY})
endfunction()

# memberpos_glob_tests(LIBS ...)
#   One test program per test_*.cpp of the current folder, named after the folder
#   and the file (tests/platform/db/test_views.cpp -> platform_db_test_views).
function(memberpos_glob_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    memberpos_add_test(${prefix}_${base} SOURCES ${src} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
  endforeach()
endfunction()

# --- Subsystem folders ---------------------------------------------------------
# Every folder below src/ that holds a CMakeLists.txt is a subsystem folder; a folder
# without one (src/platform) only groups others. A folder names the libraries it links
# in its own CMakeLists.txt, and that is all the build needs to know: the folders are
# added so that each comes after every folder whose library it names, and libraries
# that link in a circle stop the configure, because a library must never link one that
# links it (the layers would no longer say what may use what).

# _memberpos_find_folders(<out> <root> <dir>)
#   The folders below <dir> that hold a CMakeLists.txt, relative to <root>, in name
#   order; the search does not go into such a folder (its own file adds what is below).
function(_memberpos_find_folders out root dir)
  set(found "")
  # CONFIGURE_DEPENDS: a folder made later is found by the next build, not only by a
  # configure by hand.
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    if(EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${root}" "${child}")
      list(APPEND found "${rel}")
    else()
      _memberpos_find_folders(below "${root}" "${child}")
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# _memberpos_order(<out> <nodes>...)
#   The nodes with each after the nodes listed in its _mp_deps_<id> (the caller's
#   variables), the first ready node in the given order taken each time, so the order
#   is the same on every machine. Stops the configure naming the circle when there is
#   one; _mp_label_<id> names a node in the message.
function(_memberpos_order out)
  set(left ${ARGN})
  set(done "")
  while(left)
    set(picked "")
    foreach(node ${left})
      string(MAKE_C_IDENTIFIER "${node}" id)
      set(ready TRUE)
      foreach(dep ${_mp_deps_${id}})
        if(NOT dep IN_LIST done)
          set(ready FALSE)
          break()
        endif()
      endforeach()
      if(ready)
        set(picked "${node}")
        break()
      endif()
    endforeach()
    if(picked STREQUAL "")
      # Every node left waits on another node left: following them leads round a circle.
      list(GET left 0 node)
      set(path "")
      while(NOT node IN_LIST path)
        list(APPEND path "${node}")
        string(MAKE_C_IDENTIFIER "${node}" id)
        foreach(dep ${_mp_deps_${id}})
          if(dep IN_LIST left)
            set(node "${dep}")
            break()
          endif()
        endforeach()
      endwhile()
      list(FIND path "${node}" at)
      list(SUBLIST path ${at} -1 circle)
      list(APPEND circle "${node}")
      set(labels "")
      foreach(n ${circle})
        string(MAKE_C_IDENTIFIER "${n}" id)
        list(APPEND labels "${_mp_label_${id}}")
      endforeach()
      list(JOIN labels " -> " labels)
      message(FATAL_ERROR "Libraries link in a circle: ${labels}\n"
              "A library may not link one that links it. Move what they share into a "
              "library below both, or let the higher one call the lower through a hook.")
    endif()
    list(APPEND done "${picked}")
    list(REMOVE_ITEM left "${picked}")
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# _memberpos_linked(<out> <target>)
#   The subsystem libraries (of the caller's `libs`) that <target> links, directly or
#   through the libraries it links.
function(_memberpos_linked out target)
  set(seen "")
  set(todo "${target}")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen "${t}")
    get_target_property(linked ${t} LINK_LIBRARIES)
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(item ${linked} ${interface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST libs AND NOT item IN_LIST seen)
        list(APPEND todo "${item}")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen "${target}")
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# _memberpos_check_includes(<root> <shown> <folders>...)
#   Stops the configure when a file of a target includes `"<folder>/..."` of a subsystem
#   library that the target does not link, directly or through others: the include
#   would compile only as long as some other target happened to bring that library in,
#   and it hides a use the layers do not allow. A library's own headers are always
#   allowed. A closed folder's headers and library (memberpos_closed_folder) are refused
#   to every folder it does not name, linked or not. Uses the caller's `libs` and
#   `_mp_lib_<id>`.
function(_memberpos_check_includes root shown)
  set(folders ${ARGN})
  set(problems "")
  set(closed_problems "")
  set(closed_libs "")
  foreach(f ${folders})
    get_property(closed DIRECTORY "${root}/${f}" PROPERTY MEMBERPOS_CLOSED_FOLDER)
    string(MAKE_C_IDENTIFIER "${f}" id)
    if(closed AND NOT "${_mp_lib_${id}}" STREQUAL "")
      list(APPEND closed_libs "${_mp_lib_${id}}")
      set(_mp_closed_${_mp_lib_${id}} "${f}")
    endif()
  endforeach()
  foreach(folder ${folders})
    get_property(targets DIRECTORY "${root}/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE|INTERFACE_LIBRARY)$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      if(NOT sources)
        # A library of headers only: the folder's own files.
        file(GLOB sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
      endif()
      _memberpos_linked(allowed ${target})
      string(MAKE_C_IDENTIFIER "${folder}" own)
      list(APPEND allowed "${_mp_lib_${own}}")
      if(type MATCHES "LIBRARY$")
        get_target_property(linked ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        foreach(item ${linked} ${interface})
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
          if(NOT item IN_LIST closed_libs OR _mp_closed_${item} STREQUAL folder)
            continue()
          endif()
          get_property(openers DIRECTORY "${root}/${_mp_closed_${item}}" PROPERTY MEMBERPOS_INCLUDED_BY)
          if(NOT folder IN_LIST openers)
            list(APPEND closed_problems "${shown}/${folder} (${target}) links ${item}")
          endif()
        endforeach()
      endif()
      foreach(src ${sources})
        if(NOT src MATCHES "\\.(h|cpp)$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${src}")
          set(src "${root}/${folder}/${src}")
        endif()
        if(NOT EXISTS "${src}")
          continue()
        endif()
        file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line ${lines})
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
          # A folder's settings positions are constants only and need no library linked:
          # the settings forms and the catalogue's list read every folder's.
          if(header MATCHES "/settings_positions\\.h$")
            continue()
          endif()
          # The folder the header lies in: the longest subsystem folder it begins with.
          set(target_folder "")
          foreach(f ${folders})
            string(LENGTH "${f}" n)
            string(LENGTH "${target_folder}" best)
            if(header MATCHES "^${f}/" AND n GREATER best)
              set(target_folder "${f}")
            endif()
          endforeach()
          if(target_folder STREQUAL "")
            continue()
          endif()
          string(MAKE_C_IDENTIFIER "${target_folder}" id)
          set(lib "${_mp_lib_${id}}")
          file(RELATIVE_PATH file "${root}" "${src}")
          if(lib IN_LIST closed_libs AND NOT target_folder STREQUAL folder)
            get_property(openers DIRECTORY "${root}/${target_folder}" PROPERTY MEMBERPOS_INCLUDED_BY)
            if(NOT folder IN_LIST openers)
              list(APPEND closed_problems "${shown}/${file} (${target}) includes ${header}")
              continue()
            endif()
          endif()
          if(lib STREQUAL "" OR lib IN_LIST allowed)
            continue()
          endif()
          list(APPEND problems "${shown}/${file} (${target}) includes ${header} of ${lib}")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  if(closed_problems)
    set(closed_folders "")
    foreach(lib ${closed_libs})
      get_property(openers DIRECTORY "${root}/${_mp_closed_${lib}}" PROPERTY MEMBERPOS_INCLUDED_BY)
      list(TRANSFORM openers PREPEND "${shown}/")
      list(JOIN openers ", " openers)
      list(APPEND closed_folders "${shown}/${_mp_closed_${lib}} (${lib}): ${openers}")
    endforeach()
    list(JOIN closed_problems "\n  " closed_problems)
    list(JOIN closed_folders "\n  " closed_folders)
    message(FATAL_ERROR "Files include or libraries link a folder of screens closed to them:\n"
            "  ${closed_problems}\n"
            "Only these folders may include or link a closed folder:\n"
            "  ${closed_folders}\n"
            "Move what another library needs out of the closed folder into a library below "
            "both (the sale, the member look-ups, the touch keypads).")
  endif()
  if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "Files include headers of libraries their target does not link:\n"
            "  ${problems}\n"
            "A file may include only its own library's headers and those of the libraries it "
            "links. Link the library when the layers allow it, or move what is shared into a "
            "library below both.")
  endif()
endfunction()

# Folders whose files declare a namespace other than their folder's, each with its reason:
# "<folder>|<namespace>|<reason>".
set(_memberpos_namespace_exceptions
    "settings|settingsforms|the settings file's library (platform/settings) holds memberpos::settings")

# _memberpos_check_namespaces(root shown folders...)
#   A file declares the namespace of its folder (memberpos::<folder>, a library folder below
#   one that has no library of its own taking its own name: platform/db is memberpos::db,
#   sync/forms is memberpos::sync), so that a name says where its code lives. Blocks that
#   only declare another namespace's classes ahead do not count.
function(_memberpos_check_namespaces root shown)
  set(problems "")
  foreach(folder ${ARGN})
    string(REPLACE "/" ";" parts "${folder}")
    set(expected "")
    set(at "")
    foreach(part ${parts})
      set(at "${at}${part}")
      if(EXISTS "${root}/${at}/CMakeLists.txt")
        set(expected "${part}")
        break()
      endif()
      set(at "${at}/")
    endforeach()
    foreach(entry ${_memberpos_namespace_exceptions})
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 f)
      list(GET entry 1 ns)
      if(f STREQUAL folder)
        set(expected "${ns}")
      endif()
    endforeach()
    file(GLOB_RECURSE sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    foreach(src ${sources})
      # A subfolder that is a subsystem folder of its own is checked as that one.
      file(RELATIVE_PATH rel "${root}" "${src}")
      get_filename_component(dir "${rel}" DIRECTORY)
      if(NOT dir STREQUAL folder AND dir IN_LIST ARGN)
        continue()
      endif()
      file(READ "${src}" text)
      string(REGEX REPLACE
             "namespace memberpos::[A-Za-z0-9_:]+ {\n(((class|struct|enum class|enum) [A-Za-z0-9_]+( : [A-Za-z0-9_:]+)?;)?\n)*}[^\n]*\n"
             "" text "${text}")
      string(REGEX MATCHALL "(^|\n)namespace memberpos::[A-Za-z0-9_]+" found "${text}")
      foreach(decl ${found})
        string(REGEX REPLACE ".*memberpos::" "" ns "${decl}")
        if(NOT ns STREQUAL expected)
          list(APPEND problems "${shown}/${rel} declares memberpos::${ns}, not memberpos::${expected}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "Files declare a namespace other than their folder's:\n"
            "  ${problems}\n"
            "A file's namespace is its folder's. Move the code to the folder whose namespace "
            "it takes, or declare it in its own folder's namespace.")
  endif()
endfunction()

# memberpos_add_subsystems()
#   Adds every subsystem folder below the current source folder. A folder's library is
#   the one its memberpos_glob_library / memberpos_add_library call makes; it depends on
#   every other folder whose library its CMakeLists.txt names (comments aside). After
#   the folders are added, what the libraries really link is checked for circles too,
#   which catches a library named through a variable. The order is kept in the global
#   property MEMBERPOS_SUBSYSTEM_FOLDERS.
function(memberpos_add_subsystems)
  set(root "${CMAKE_CURRENT_SOURCE_DIR}")
  file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${root}")
  _memberpos_find_folders(folders "${root}" "${root}")
  set(libs "")
  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    file(READ "${root}/${folder}/CMakeLists.txt" text)
    string(REGEX REPLACE "#[^\n]*" "" text "${text}")
    set(_mp_lib_${id} "")
    if(text MATCHES "memberpos_(glob|add)_library\\([ \t\r\n]*([A-Za-z0-9_]+)")
      set(_mp_lib_${id} "${CMAKE_MATCH_2}")
      set(_mp_folder_of_${CMAKE_MATCH_2} "${folder}")
      list(APPEND libs "${CMAKE_MATCH_2}")
      set(_mp_label_${id} "${shown}/${folder} (${CMAKE_MATCH_2})")
    else()
      set(_mp_label_${id} "${shown}/${folder}")
    endif()
    string(REGEX MATCHALL "memberpos_[A-Za-z0-9_]+" _mp_names_${id} "${text}")
  endforeach()

  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    set(_mp_deps_${id} "")
    foreach(name ${_mp_names_${id}})
      if(name IN_LIST libs AND NOT name STREQUAL _mp_lib_${id})
        list(APPEND _mp_deps_${id} "${_mp_folder_of_${name}}")
      endif()
    endforeach()
  endforeach()
  _memberpos_order(ordered ${folders})
  foreach(folder ${ordered})
    add_subdirectory(${folder})
  endforeach()

  foreach(folder ${ordered})
    string(MAKE_C_IDENTIFIER "${folder}" id)
    set(_mp_deps_${id} "")
    set(lib "${_mp_lib_${id}}")
    if(lib STREQUAL "" OR NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(linked ${lib} LINK_LIBRARIES)
    get_target_property(interface ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(item ${linked} ${interface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(item IN_LIST libs AND NOT item STREQUAL lib)
        list(APPEND _mp_deps_${id} "${_mp_folder_of_${item}}")
      endif()
    endforeach()
  endforeach()
  _memberpos_order(unused ${ordered})
  # A folder builds one library; a second one is a subfolder of its own, named for it,
  # so that a folder's name says which library its files are in.
  foreach(folder ${ordered})
    get_property(targets DIRECTORY "${root}/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    set(built "")
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|INTERFACE_LIBRARY)$")
        list(APPEND built "${target}")
      endif()
    endforeach()
    list(LENGTH built n)
    if(n GREATER 1)
      list(JOIN built ", " built)
      message(FATAL_ERROR "${shown}/${folder} builds more than one library: ${built}\n"
              "A folder holds one library; put a second one in a subfolder of its own, "
              "named for it.")
    endif()
  endforeach()
  _memberpos_check_includes("${root}" "${shown}" ${ordered})
  _memberpos_check_namespaces("${root}" "${shown}" ${ordered})

  set_property(GLOBAL PROPERTY MEMBERPOS_SUBSYSTEM_FOLDERS ${ordered})
endfunction()

# memberpos_add_test_folders()
#   Adds every folder below the current source folder that holds a CMakeLists.txt and
#   was not added yet (tests/support is added first by hand): the test folders of the
#   subsystems in their build order, then any others in name order.
function(memberpos_add_test_folders)
  set(root "${CMAKE_CURRENT_SOURCE_DIR}")
  _memberpos_find_folders(folders "${root}" "${root}")
  get_property(added DIRECTORY PROPERTY SUBDIRECTORIES)
  get_property(subsystems GLOBAL PROPERTY MEMBERPOS_SUBSYSTEM_FOLDERS)
  set(ordered "")
  foreach(folder ${subsystems} ${folders})
    if(folder IN_LIST folders AND NOT folder IN_LIST ordered AND NOT "${root}/${folder}" IN_LIST added)
      list(APPEND ordered "${folder}")
    endif()
  endforeach()
  foreach(folder ${ordered})
    add_subdirectory(${folder})
  endforeach()
endfunction()

# --- Data tables ---------------------------------------------------------------------
# What a folder declares as data, its messages and its settings positions, is kept in
# tab-separated tables below src/: one entry a line, its fields separated by tabs, lines
# starting with # being notes. The configure writes each table out as a header below the
# build's generated/ folder; a header is only rewritten when its text changes, so a
# configure does not rebuild what includes it.

# _memberpos_read_table(<table> <fields> <row function> <note function> <problem>)
#   Calls <row function>(<line> <field>...) for each entry of exactly <fields> fields and
#   <note function>(<text>) for a note or a blank line (an empty text); any other line
#   stops the configure with "<table>:<line>: <problem>". The functions add to the
#   caller's `text` (set it with PARENT_SCOPE twice: theirs is two scopes down).
function(_memberpos_read_table table fields row_fn note_fn problem)
  file(READ ${table} content)
  string(REPLACE "\r" "" content "${content}")
  set(lineno 0)
  # The file is read with string operations only, never as a CMake list, so that the
  # texts keep their semicolons and brackets.
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" nl)
    if(nl EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${nl} line)
      math(EXPR next "${nl} + 1")
      string(SUBSTRING "${content}" ${next} -1 content)
    endif()
    math(EXPR lineno "${lineno} + 1")
    if(line STREQUAL "")
      cmake_language(CALL ${note_fn} "")
      continue()
    endif()
    string(SUBSTRING "${line}" 0 1 first)
    if(first STREQUAL "#")
      string(SUBSTRING "${line}" 1 -1 note)
      cmake_language(CALL ${note_fn} "${note}")
      continue()
    endif()
    set(args "")
    set(rest "${line}")
    foreach(n RANGE 1 ${fields})
      string(FIND "${rest}" "\t" tab)
      if(n EQUAL fields)
        if(NOT tab EQUAL -1)
          message(FATAL_ERROR "${table}:${lineno}: ${problem}")
        endif()
        set(f${n} "${rest}")
      elseif(tab EQUAL -1)
        message(FATAL_ERROR "${table}:${lineno}: ${problem}")
      else()
        string(SUBSTRING "${rest}" 0 ${tab} f${n})
        math(EXPR after "${tab} + 1")
        string(SUBSTRING "${rest}" ${after} -1 rest)
      endif()
    endforeach()
    if(fields EQUAL 3)
      cmake_language(CALL ${row_fn} ${lineno} "${f1}" "${f2}" "${f3}")
    else()
      cmake_language(CALL ${row_fn} ${lineno} "${f1}" "${f2}" "${f3}" "${f4}" "${f5}")
    endif()
    set(text "${text}" PARENT_SCOPE)
  endwhile()
  set(text "${text}" PARENT_SCOPE)
endfunction()

# A name the tables declare must be a C++ name; a text must stay one string literal, every
# quote and backslash in it escaped.
function(_memberpos_check_entry table lineno name problem)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${table}:${lineno}: ${problem}")
  endif()
  foreach(t IN LISTS ARGN)
    string(REPLACE "\\\\" "" bare "${${t}}")
    string(REPLACE "\\\"" "" bare "${bare}")
    string(FIND "${bare}" "\"" quote)
    if(NOT quote EQUAL -1 OR bare MATCHES "\\\\$")
      message(FATAL_ERROR "${table}:${lineno}: a quote or backslash in ${name}'s text is not "
                          "escaped (\\\" and \\\\)")
    endif()
  endforeach()
endfunction()

# --- Message tables: each `*messages.tsv` holds one message a line, its name, the Chinese
# text and the English text (as written inside a C++ string literal). Its header
# `<folder>/<table>.tsv.h` holds one `inline constexpr Message <name>{"中文", "English"};` a
# line, which the folder's own header includes inside its `msg` namespace.
set(_memberpos_message_problem
    "a message line is its name, the Chinese text and the English text, separated by tabs")

function(_memberpos_message_row lineno name zh en)
  _memberpos_check_entry("${table}" "${lineno}" "${name}" "${_memberpos_message_problem}" zh en)
  set(text "${text}inline constexpr Message ${name}{\"${zh}\", \"${en}\"};\n" PARENT_SCOPE)
endfunction()

function(_memberpos_message_note note)
  if(note STREQUAL "")
    set(text "${text}\n" PARENT_SCOPE)
  else()
    set(text "${text}//${note}\n" PARENT_SCOPE)
  endif()
endfunction()

function(memberpos_message_table table out)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${table})
  set(text "// Written by the configure from ${shown}; edit that file, not this one.\n")
  _memberpos_read_table(${table} 3 _memberpos_message_row _memberpos_message_note
                        "${_memberpos_message_problem}")
  set(memberpos_table_text "${text}")
  file(CONFIGURE OUTPUT ${out} CONTENT "@memberpos_table_text@" @ONLY)
endfunction()

# --- Settings positions: each folder's `settings_positions.tsv` holds one setting a line,
# its name, the settings set, the first position, the length and its meaning (as written
# inside a C++ string literal). Its header `<folder>/settings_positions.h` holds the list
# macro MEMBERPOS_<FOLDER>_SETTINGS of X(name, set, position, length, meaning) lines and
# MEMBERPOS_DECLARE_SETTINGS(<folder>, <list>) (core/settings_catalogue.h), which makes
# the core::marks constants and the folder's entries for the catalogue.
set(_memberpos_setting_problem
    "a setting line is its name, the settings set, the first position, the length and its meaning, separated by tabs")

function(_memberpos_setting_row lineno name set pos len meaning)
  _memberpos_check_entry("${table}" "${lineno}" "${name}" "${_memberpos_setting_problem}" meaning)
  if(NOT set MATCHES "^[M0-9a-j]$" OR NOT pos MATCHES "^[1-9][0-9]*$"
     OR NOT len MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${table}:${lineno}: ${_memberpos_setting_problem}")
  endif()
  set(text "${text}    X(${name}, '${set}', ${pos}, ${len}, \"${meaning}\") \\\n" PARENT_SCOPE)
  set(seen_row TRUE PARENT_SCOPE)
endfunction()

function(_memberpos_setting_note note)
  # The notes above the first setting speak of the table, not of the list.
  string(STRIP "${note}" note)
  if(seen_row AND NOT note STREQUAL "")
    string(REPLACE "*/" "* /" note "${note}")
    set(text "${text}    /* ${note} */ \\\n" PARENT_SCOPE)
  endif()
endfunction()

function(memberpos_settings_table table folder out)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${table})
  string(REPLACE "/" "_" cid "${folder}")
  string(TOUPPER "${cid}" id)
  set(text "#pragma once\n// Written by the configure from ${shown}; edit that file, not this one.\n")
  string(APPEND text "#include \"core/settings_catalogue.h\"\n\n#define MEMBERPOS_${id}_SETTINGS(X) \\\n")
  set(seen_row FALSE)
  _memberpos_read_table(${table} 5 _memberpos_setting_row _memberpos_setting_note
                        "${_memberpos_setting_problem}")
  string(APPEND text "\nMEMBERPOS_DECLARE_SETTINGS(${cid}, MEMBERPOS_${id}_SETTINGS)\n")
  set(memberpos_table_text "${text}")
  file(CONFIGURE OUTPUT ${out} CONTENT "@memberpos_table_text@" @ONLY)
endfunction()

# Every table below src/, written out (the top CMakeLists.txt puts generated/ on the
# include path).
function(memberpos_data_tables)
  file(GLOB_RECURSE tables CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*messages.tsv ${PROJECT_SOURCE_DIR}/src/*/settings_positions.tsv)
  foreach(t ${tables})
    set(table ${PROJECT_SOURCE_DIR}/src/${t})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    get_filename_component(name ${t} NAME)
    if(name STREQUAL "settings_positions.tsv")
      get_filename_component(folder ${t} DIRECTORY)
      memberpos_settings_table(${table} ${folder} ${PROJECT_BINARY_DIR}/generated/${folder}/settings_positions.h)
    else()
      memberpos_message_table(${table} ${PROJECT_BINARY_DIR}/generated/${t}.h)
    endif()
  endforeach()
endfunction()
