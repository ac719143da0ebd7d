# Writes down which folder libraries each folder library links, as the
# build declares them, and registers the tests that hold the build to it:
# the layer picture of a page of the documentation, the libraries'
# include folders (a header of a library that is not below does not
# compile), and every static library's undefined symbols (each
# one the project defines is defined in the library or below it).
function(lexora_folder_map_test page)
  get_property(libraries GLOBAL PROPERTY LEXORA_FOLDER_LIBRARIES)
  set(declared "")
  foreach(library IN LISTS libraries)
    get_target_property(links ${library} LINK_LIBRARIES)
    get_target_property(interface_links ${library} INTERFACE_LINK_LIBRARIES)
    set(uses "")
    foreach(link IN LISTS links interface_links)
      # A static library's private links come back as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST libraries AND NOT link IN_LIST uses)
        list(APPEND uses ${link})
      endif()
    endforeach()
    list(SORT uses)
    list(JOIN uses " " uses)
    string(APPEND declared "${library}:${uses}\n")
  endforeach()
  set(declared_file ${CMAKE_BINARY_DIR}/folder_dependencies.txt)
  file(WRITE ${declared_file} "${declared}")

  set(archives "")
  set(include_folders "")
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      string(APPEND archives "${library}:$<TARGET_FILE:${library}>\n")
    endif()
    get_target_property(folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
    if(folders)
      string(APPEND include_folders "${library}:${folders}\n")
    endif()
  endforeach()
  set(archives_file ${CMAKE_BINARY_DIR}/folder_archives.txt)
  file(GENERATE OUTPUT ${archives_file} CONTENT "${archives}")
  set(include_folders_file ${CMAKE_BINARY_DIR}/library_include_folders.txt)
  file(WRITE ${include_folders_file} "${include_folders}")

  add_test(NAME library_layering
           COMMAND ${CMAKE_COMMAND} -DDECLARED=${declared_file} -DFOLDERS=${include_folders_file}
                   -DCOMPILER=${CMAKE_CXX_COMPILER} -DWORK=${CMAKE_BINARY_DIR}/library_layering -P
                   ${PROJECT_SOURCE_DIR}/tools/check_layers.cmake)
  add_test(NAME library_links COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check_library_links.sh
                                      ${declared_file} ${archives_file})
  add_test(NAME architecture_map
           COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DDECLARED=${declared_file} -P
                   ${PROJECT_SOURCE_DIR}/tools/check_folder_map.cmake)
endfunction()
