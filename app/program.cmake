# The program `quote-advisor` and what it ships: the stored window layouts (Qt Designer .ui
# files compiled by uic) and the pictures (a Qt resource file), both built into the binary.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)

# The layouts hand UTF-8 texts to Qt, so they are compiled without the GBK literal flag, in a
# library of their own beside `app`.
add_library(app_layouts STATIC resources/WindowLayouts.cpp resources/resources.qrc)
set_target_properties(app_layouts PROPERTIES AUTOUIC ON AUTORCC ON
                      AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}/resources)
target_include_directories(app_layouts PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(app_layouts PRIVATE platform_winsys Qt6::Widgets)
target_compile_definitions(app_layouts PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
qa_warnings(app_layouts)
target_link_libraries(app PUBLIC app_layouts)

add_executable(quote-advisor main.cpp)
target_link_libraries(quote-advisor PRIVATE app)
qa_warnings(quote-advisor)
qa_gbk_literals(quote-advisor)

# Draws the pictures in app/resources/pictures (scripts/draw-pictures); not part of the build.
add_executable(draw-pictures EXCLUDE_FROM_ALL resources/DrawPictures.cpp)
target_link_libraries(draw-pictures PRIVATE Qt6::Gui)
qa_warnings(draw-pictures)
