# The application's UI tests (*UiTest.cpp): real windows under the offscreen platform.
file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*UiTest.cpp)
foreach(test IN LISTS ui_tests)
  get_filename_component(name ${test} NAME_WE)
  qa_add_ui_test(${name} SOURCES ${test} LIBS app)
endforeach()
