# The application's UI tests (*UiTest.cpp): real windows under the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*UiTest.cpp)
foreach(test IN LISTS ui_tests)
  get_filename_component(name ${test} NAME_WE)
  qa_add_ui_test(${name} SOURCES ${test} LIBS app)
endforeach()

# Programs that scripts run, not tests: scripts/screenshot and scripts/startup-time.
qa_add_ui_program(ui-screenshots SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScreenshotProbe.cpp LIBS app)
qa_add_ui_program(startup-probe SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupProbe.cpp LIBS app)
