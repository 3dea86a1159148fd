# zub_add_fuzz_target(<name> SOURCE <file> INSTRUMENT <library> [LIBRARIES <library>...])
#
# A libFuzzer target (clang only, with ZUB_FUZZ): the program <name> from
# <file>, linked with <library> and LIBRARIES, built with AddressSanitizer
# and UndefinedBehaviorSanitizer; <library>, the code under test, is
# instrumented for the fuzzer's coverage.
function(zub_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SOURCE;INSTRUMENT" "LIBRARIES")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_SOURCE OR NOT ARG_INSTRUMENT)
    message(FATAL_ERROR "zub_add_fuzz_target(${name}): give SOURCE and INSTRUMENT, and nothing but the keywords above")
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_INSTRUMENT} ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_compile_options(${ARG_INSTRUMENT} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
endfunction()
