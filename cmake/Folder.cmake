# Every folder of the tree is one library whose headers are its interface:
# its sources in <folder>/, its headers in <folder>/include/<folder>/, the
# only folder it exports, so that a source sees the headers of its own
# library and of what it links, and a header of a library above or beside
# it does not compile. Its tests live in <folder>/tests and build into one
# test executable.
function(lexora_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LEXORA_FOLDER_LIBRARIES ${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A library of the platform: its sources in platform/<part>/, its headers
# in platform/<part>/include/platform/, the only folder it exports. It is
# drawn in the layer picture with the folder libraries. Position-independent
# so that the module stand-ins can carry the platform code they use.
function(lexora_platform_library part)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(name platform_${part})
  set_property(GLOBAL APPEND PROPERTY LEXORA_FOLDER_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY LEXORA_PLATFORM_LIBRARIES ${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${part}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# SERIAL names the tests (a gtest filter) that run alone: those that wait
# for programs of their own to answer, which a fully loaded machine can
# hold back past their patience.
function(lexora_folder_tests name)
  cmake_parse_arguments(ARG "" "SERIAL" "" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  # The prebuilt GoogleTest refers to std::string members the standard
  # library exports; naming the library right after it meets them there,
  # not in the copies our C++20 objects carry, which would pull objects the
  # tests never use (a file chooser and all it calls) into the program.
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_UNPARSED_ARGUMENTS} GTest::gtest
                                              GTest::gmock platform_test_main stdc++)
  # The tests' own helpers are included by name, and other folders' test
  # helpers as "<folder>/tests/...", from the tree's root.
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                   ${PROJECT_SOURCE_DIR})
  # Parameter values stay out of the test names: many are records whose
  # printed bytes hold addresses that change from one build to the next.
  if(ARG_SERIAL)
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         TEST_FILTER "-${ARG_SERIAL}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         TEST_FILTER "${ARG_SERIAL}" PROPERTIES RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# Installs built targets and counts them among what `cmake --install`
# needs, so that the `installable` target builds exactly that set: a
# newcomer's run command builds it and nothing more, and no installed
# file can be missing from it.
#   lexora_install_targets(RUNTIME|LIBRARY <destination> <target>...)
function(lexora_install_targets kind destination)
  install(TARGETS ${ARGN} ${kind} DESTINATION ${destination})
  set_property(GLOBAL APPEND PROPERTY LEXORA_INSTALLED_TARGETS ${ARGN})
endfunction()
