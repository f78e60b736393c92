# The UI tests: a gtest main that puts Qt on the offscreen platform unless a platform is
# named, makes the window system, and saves a screenshot of every open window of a failed
# test beside the test's log (ui-failures/).
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_library(ui_test_main STATIC ${CMAKE_CURRENT_SOURCE_DIR}/ui/UiTestMain.cpp)
target_include_directories(ui_test_main PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ui_test_main PUBLIC platform_winsys Qt6::Widgets Qt6::Test GTest::gtest)
target_compile_definitions(ui_test_main PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
qa_warnings(ui_test_main)

# Narrow literals of code that includes Qt's headers are stored as GB18030, the superset of
# GBK: those headers pull in <chrono>, whose C++20 text holds a "µ" that GBK cannot store.
# Every GBK character has the same bytes in both.
function(qa_gb18030_literals target)
  if(QA_GBK_LITERALS)
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GB18030)
  endif()
endfunction()

# qa_add_ui_test(name SOURCES ... LIBS ...): a UI test with the UI tests' main.
function(qa_add_ui_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  qa_add_test(${name} SOURCES ${arg_SOURCES} LIBS ${arg_LIBS} ui_test_main NO_GBK NO_MAIN)
  qa_gb18030_literals(${name})
endfunction()

# qa_add_ui_tests_in(dir LIBS ...): every *UiTest.cpp in dir becomes its own UI test.
function(qa_add_ui_tests_in dir)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*UiTest.cpp)
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    qa_add_ui_test(${name} SOURCES ${test} LIBS ${arg_LIBS})
  endforeach()
endfunction()

# qa_add_ui_program(name SOURCES ... LIBS ...): a program of the test tree that opens windows
# (screenshots, start-up timing); never part of the product.
function(qa_add_ui_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} platform_winsys Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
  qa_warnings(${name})
  qa_gb18030_literals(${name})
endfunction()
