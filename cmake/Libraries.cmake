# The outside libraries, each as one target: `gtest`, `zlib` and `png`. tools/setup.sh provides them all. A target is
# built only when something links it, so the node alone builds on a machine that has none of them.

set(googletest_source /usr/src/googletest)
set(LIBPNG_SOURCE ${PROJECT_SOURCE_DIR}/.deps/libpng)

if(FLAVOUR MATCHES "asan|mipsel|windows")
    add_library(gtest STATIC EXCLUDE_FROM_ALL
        ${googletest_source}/googletest/src/gtest-all.cc
        ${googletest_source}/googlemock/src/gmock-all.cc
        ${PROJECT_SOURCE_DIR}/tools/runners/unit_test_main.cpp)
    target_include_directories(gtest SYSTEM
        PUBLIC ${googletest_source}/googletest/include ${googletest_source}/googlemock/include
        PRIVATE ${googletest_source}/googletest ${googletest_source}/googlemock)
    target_compile_options(gtest PRIVATE -O0)
endif()

add_library(zlib INTERFACE)
target_link_libraries(zlib INTERFACE z)

if(WIN32)
    set(libpng_headers ${PROJECT_BINARY_DIR}/libpng)
    configure_file(${LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${libpng_headers}/pnglibconf.h COPYONLY)
    file(GLOB libpng_sources ${LIBPNG_SOURCE}/png*.c)
    list(FILTER libpng_sources EXCLUDE REGEX "pngtest")
    add_library(png STATIC EXCLUDE_FROM_ALL ${libpng_sources})
    target_include_directories(png SYSTEM PUBLIC ${LIBPNG_SOURCE} ${libpng_headers})
    target_link_libraries(png PUBLIC zlib)
else()
    add_library(png INTERFACE)
    target_link_libraries(png INTERFACE png16 zlib)
endif()
