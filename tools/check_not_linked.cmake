# Fails when a program needs a shared library it must not use: the
# library is among the program's NEEDED entries, or the link map says the
# link took it for a reference. The map names the object that made the
# reference, which is where the chain of references is to be cut.
#   cmake -DBINARY=<program> -DMAP=<its link map> -DLIBRARY=<name, e.g. asound> -P check_not_linked.cmake
foreach(variable BINARY MAP LIBRARY)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_not_linked: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND readelf -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${BINARY}")
endif()
string(REGEX MATCH "NEEDED[^\n]*\\[lib${LIBRARY}\\.so[^\n]*" needed "${dynamic}")
if(needed)
  message(SEND_ERROR "${BINARY} needs lib${LIBRARY}: ${needed}")
endif()

# The map's list of the shared libraries an --as-needed link kept, each
# with the object and symbol that kept it.
file(READ ${MAP} map)
string(FIND "${map}" "As-needed library included" start)
string(FIND "${map}" "\nDiscarded input sections" end)
if(start EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "${MAP} is not the map of an --as-needed link")
endif()
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${map}" ${start} ${length} kept)
string(REGEX MATCH "\nlib${LIBRARY}\\.so[^\n]*" reference "${kept}")
if(reference)
  string(STRIP "${reference}" reference)
  message(SEND_ERROR "the link kept ${reference}")
endif()
