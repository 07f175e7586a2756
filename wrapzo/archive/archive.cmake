# The archive engine. All but archive/win32 also compiles on the host, where a disk in memory stands in for the system.

if(WIN32)
    add_component(wrapzo_archive OBJECT FOLDERS archive archive/win32 LINK zlib)
    add_program(archive_tool SOURCES tests/system/archive_tool.cpp LINK wrapzo_client)
else()
    add_component(wrapzo_archive FOLDERS archive tests/support/archive LINK wrapzo_kernel zlib)
    add_unit_tests(wrapzo_archive_test FOLDERS tests/unit/archive LINK wrapzo_archive)
    add_fuzzers(NAMES archive LINK wrapzo_archive)
    add_benchmarks(NAMES archive LINK wrapzo_archive)
endif()
