# Writes down which folder libraries each folder library links, as the
# build declares them, and registers a test that holds that list against
# the layer picture of a page of the documentation.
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
  add_test(NAME architecture_map
           COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DDECLARED=${declared_file} -P
                   ${PROJECT_SOURCE_DIR}/tools/check_folder_map.cmake)
endfunction()
