# The peers the JSON benchmark measures against, for the benchmark only (header-only).
find_package(RapidJSON REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
target_include_directories(JsonBench SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(JsonBench PRIVATE nlohmann_json::nlohmann_json)
