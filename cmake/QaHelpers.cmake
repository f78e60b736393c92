# Shared build helpers: every library, test, fuzz target and benchmark is added the same way.
include_guard(GLOBAL)

# Warnings (and -Werror behind QA_WERROR) for our own targets only.
function(qa_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(QA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Narrow literals as GBK, as a Chinese Windows compiler stores them: sources stay UTF-8.
# clang accepts only UTF-8 as execution charset, so the fuzz build goes without.
function(qa_gbk_literals target)
  if(QA_GBK_LITERALS AND NOT QA_FUZZ)
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
  endif()
endfunction()

# qa_add_library(name [NO_GBK] [EXCLUDE file ...] [LIBS ...] [PUBLIC_LIBS ...]): one library
# per folder, made of every .cpp in the folder of the calling CMakeLists.txt but the excluded
# ones. Headers are included as "folder/Name.h" from the source root.
function(qa_add_library name)
  cmake_parse_arguments(arg "NO_GBK" "" "LIBS;PUBLIC_LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE ${arg_LIBS})
  qa_warnings(${name})
  if(NOT arg_NO_GBK)
    qa_gbk_literals(${name})
  endif()
  if(QA_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# qa_add_test(name SOURCES ... [LIBS ...] [NO_GBK] [NO_MAIN]): one GoogleTest executable,
# registered with CTest test by test.
function(qa_add_test name)
  cmake_parse_arguments(arg "NO_GBK;NO_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} test_support GTest::gtest GTest::gmock)
  if(NOT arg_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  qa_warnings(${name})
  if(NOT arg_NO_GBK)
    qa_gbk_literals(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# qa_add_tests_in(dir LIBS ...): every *Test.cpp in dir but the *UiTest.cpp files (see
# tests/support/ui.cmake) becomes its own test executable named after the file.
function(qa_add_tests_in dir)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  list(FILTER tests EXCLUDE REGEX "UiTest\\.cpp$")
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    qa_add_test(${name} SOURCES ${test} LIBS ${arg_LIBS})
  endforeach()
endfunction()

# qa_add_fuzz(name SOURCES ... LIBS ...): a libFuzzer target. In the fuzz build it links
# libFuzzer; in the g++ builds it links a replay main that runs the seed inputs in
# tests/fuzz/corpus/<name>/ under ctest.
function(qa_add_fuzz name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  qa_warnings(${name})
  if(QA_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    qa_gbk_literals(${name})
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    add_test(NAME fuzz_replay.${name}
             COMMAND ${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY QA_FUZZ_TARGETS ${name})
endfunction()

# qa_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark executable. Benchmarks are
# built with the default preset and run by scripts/bench, never by ctest.
function(qa_add_benchmark name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark)
  qa_warnings(${name})
  qa_gbk_literals(${name})
endfunction()
