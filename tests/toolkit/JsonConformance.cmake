# Parses every file of JSONTestSuite's test_parsing folder (in shared/, beside the repository)
# the way a service answer reaches the parser. The folder can be named with
# -DQA_JSON_TEST_SUITE_DIR=...; when it is missing the test skips and says so.
set(QA_JSON_TEST_SUITE_DIR
    "${PROJECT_SOURCE_DIR}/../shared/conformance/jsontestsuite/test_parsing"
    CACHE PATH "JSONTestSuite's test_parsing folder")
qa_add_test(JsonConformance SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonConformance.cpp LIBS toolkit)
target_compile_definitions(JsonConformance PRIVATE
                           QA_JSON_TEST_SUITE_DIR="${QA_JSON_TEST_SUITE_DIR}")
