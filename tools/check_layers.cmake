# Holds every library of the layers to its place through its include
# folders (cmake/FolderMap.cmake writes both lists):
#   cmake -DDECLARED=build/plain/folder_dependencies.txt
#         -DFOLDERS=build/plain/library_include_folders.txt
#         -DCOMPILER=c++ -DWORK=build/plain/library_layering -P tools/check_layers.cmake
# A source of a library sees the include folders of the library and of
# what it links, and no others. For each library, a source that includes
# a header of a library it does not link, above or beside it, must fail to
# compile for want of that header, and one of its own headers must
# compile, which shows the probes compile at all; the window system's
# platform/window.h must not compile against the base library's folder.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${DECLARED} declared_lines)
foreach(line IN LISTS declared_lines)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
  separate_arguments(uses_${CMAKE_MATCH_1} UNIX_COMMAND "${CMAKE_MATCH_2}")
endforeach()

set(libraries "")
file(STRINGS ${FOLDERS} folder_lines)
foreach(line IN LISTS folder_lines)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
  list(APPEND libraries ${CMAKE_MATCH_1})
  set(folders_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

# The library and everything it links, directly or not.
function(linked_closure library out)
  set(closure ${library})
  set(pending ${library})
  while(pending)
    list(POP_FRONT pending next)
    foreach(used IN LISTS uses_${next})
      if(NOT used IN_LIST closure)
        list(APPEND closure ${used})
        list(APPEND pending ${used})
      endif()
    endforeach()
  endwhile()
  set(${out} "${closure}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK})

# Compiles a source of one include; answers whether it compiled and what
# the compiler said.
function(probe name header folders compiled said)
  set(source ${WORK}/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  set(include_flags "")
  foreach(folder IN LISTS folders)
    list(APPEND include_flags -I${folder})
  endforeach()
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${include_flags} ${source}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(${compiled} TRUE PARENT_SCOPE)
  else()
    set(${compiled} FALSE PARENT_SCOPE)
  endif()
  set(${said} "${output}" PARENT_SCOPE)
endfunction()

set(faults "")

# A library's headers, as its sources include them ("model/texts.h",
# "platform/window.h"), sorted.
function(headers_of library out)
  set(headers "")
  foreach(folder IN LISTS folders_${library})
    file(GLOB_RECURSE found RELATIVE ${folder} ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  list(SORT headers)
  set(${out} "${headers}" PARENT_SCOPE)
endfunction()

if(NOT platform_base IN_LIST libraries)
  message(FATAL_ERROR "${FOLDERS}: no platform_base library")
endif()
probe(base_window platform/window.h "${folders_platform_base}" compiled said)
if(compiled)
  string(APPEND faults "  platform/window.h compiles against platform_base alone\n")
endif()

foreach(library IN LISTS libraries)
  linked_closure(${library} closure)
  set(folders "")
  foreach(linked IN LISTS closure)
    list(APPEND folders ${folders_${linked}})
  endforeach()
  headers_of(${library} own)
  list(GET own 0 header)
  probe(${library} ${header} "${folders}" compiled said)
  if(NOT compiled)
    string(APPEND faults "  ${header} does not compile in ${library}:\n${said}\n")
  endif()
  foreach(other IN LISTS libraries)
    if(other IN_LIST closure)
      continue()
    endif()
    # One header of the other library stands for all of them.
    headers_of(${other} headers)
    list(GET headers 0 header)
    probe(${library}_${other} ${header} "${folders}" compiled said)
    if(compiled)
      string(APPEND faults "  ${library} compiles ${header} of ${other}, which it does not link\n")
    elseif(NOT said MATCHES "${header}")
      string(APPEND faults "  ${library} including ${header} failed for another reason:\n${said}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The include folders let a library reach above it:\n${faults}")
endif()
message(STATUS "Each library reaches only the headers of what it links")
