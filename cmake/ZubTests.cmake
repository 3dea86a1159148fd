# zub_add_tests(<part>
#               SOURCES <file>_test.cpp...
#               LIBRARIES <library>...
#               [INCLUDES <folder>...] [DEFINITIONS <NAME=value>...]
#               [DEPENDS <target>...] [PROPERTIES <test property> <value>...])
#
# Each source becomes a test program of its own, named <part>_<file name
# without .cpp>, linked with the libraries and GoogleTest's main; its tests
# are registered with CTest as <part>.<suite>.<test>.
function(zub_add_tests part)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES;INCLUDES;DEFINITIONS;DEPENDS;PROPERTIES")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "zub_add_tests(${part}): give SOURCES, and nothing but the keywords above")
  endif()
  foreach(source ${ARG_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    set(target ${part}_${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
    if(ARG_INCLUDES)
      target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
    endif()
    if(ARG_DEFINITIONS)
      target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    endif()
    if(ARG_DEPENDS)
      add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${part}." DISCOVERY_TIMEOUT 30 PROPERTIES ${ARG_PROPERTIES})
  endforeach()
endfunction()
