# The loopback test servers speak TLS through OpenSSL and run on threads.
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(test_support PUBLIC OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
