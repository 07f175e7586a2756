# What goes with the extractor: the example and the tests. Its command line, in sfx/portable, also compiles on the host.

if(WIN32)
    add_program(make_package SOURCES examples/make_package.cpp LINK wrapzo_client)
    deliver(make_package)
    add_program(example_setup GUI SOURCES examples/setup.cpp)
    add_program(recording_setup GUI SOURCES tests/system/recording_setup.cpp)
    add_program(window_tool SOURCES tests/system/window_tool.cpp)
    add_unit_tests(wrapzo_sfx_test FOLDERS tests/unit/sfx/win32 SOURCES sfx/package_settings.cpp sfx/extractor.cpp
        LINK wrapzo_kernel)
else()
    add_component(wrapzo_sfx FOLDERS sfx/portable)
    add_unit_tests(wrapzo_sfx_test FOLDERS tests/unit/sfx LINK wrapzo_sfx)
endif()
