# libcurl used directly is the peer that HttpRequest is measured against.
find_package(CURL REQUIRED)
target_link_libraries(HttpRequestBench PRIVATE CURL::libcurl)
