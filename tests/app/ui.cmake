# The application's UI tests (*UiTest.cpp): real windows under the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
qa_add_ui_tests_in(${CMAKE_CURRENT_SOURCE_DIR} LIBS app)

# Programs that scripts run, not tests: scripts/screenshot and scripts/startup-time.
qa_add_ui_program(ui-screenshots SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ScreenshotProbe.cpp LIBS app)
qa_add_ui_program(startup-probe SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartupProbe.cpp LIBS app)
