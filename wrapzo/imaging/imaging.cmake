# The imaging library. All but imaging/win32 also compiles on the host.

if(WIN32)
    add_component(wrapzo_imaging OBJECT FOLDERS imaging imaging/win32 LINK png)
    add_unit_tests(wrapzo_imaging_test FOLDERS tests/unit/imaging tests/unit/imaging/win32 LINK wrapzo_client zlib)
    add_program(picture_tool SOURCES tests/system/picture_tool.cpp LINK wrapzo_client)
else()
    add_component(wrapzo_imaging FOLDERS imaging tests/support/imaging LINK png)
    add_unit_tests(wrapzo_imaging_test FOLDERS tests/unit/imaging LINK wrapzo_imaging)
    add_fuzzers(NAMES png bitmap_operations LINK wrapzo_imaging)
    add_benchmarks(NAMES imaging LINK wrapzo_imaging)
endif()

if(FLAVOUR STREQUAL "host")
    add_program(scaling_timer SOURCES bench/scaling_timer.cpp LINK wrapzo_imaging)
    target_include_directories(scaling_timer PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endif()
