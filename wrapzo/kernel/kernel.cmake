# The utility kernel. Its formatter, parsers and arithmetic, in kernel/portable, also compile on the host.

if(NOT WIN32)
    add_component(wrapzo_kernel FOLDERS kernel/portable)
    add_unit_tests(wrapzo_kernel_test FOLDERS tests/unit/kernel LINK wrapzo_kernel)
    add_fuzzers(NAMES formatter text_parsers dialog_template LINK wrapzo_kernel)
    return()
endif()

add_component(wrapzo_kernel OBJECT FOLDERS kernel kernel/portable kernel/properties
    LINK comctl32 comdlg32 ole32 shell32 version winmm)

set(support tests/support/kernel/win32)
add_unit_tests(wrapzo_kernel_test FOLDERS tests/unit/kernel/win32 SOURCES ${support}/program.rc LINK wrapzo_kernel)

add_library(wrapzo_test_satellite MODULE ${support}/satellite.c ${support}/satellite.rc)
set_target_properties(wrapzo_test_satellite PROPERTIES PREFIX "" OUTPUT_NAME wrapzo_kernel_test SUFFIX .LNG)
target_link_options(wrapzo_test_satellite PRIVATE LINKER:--kill-at)
add_dependencies(wrapzo_kernel_test wrapzo_test_satellite)
add_crash_check(wrapzo_crash_check)

add_program(kernel_client SOURCES tests/system/programs/kernel_client.c ${support}/program.rc)
add_program(kernel_dialogs SOURCES tests/system/programs/kernel_dialogs.cpp ${support}/program.rc LINK wrapzo_client)
add_program(list_timer SOURCES bench/list_timer.cpp LINK wrapzo_client)
target_include_directories(list_timer PRIVATE ${PROJECT_SOURCE_DIR}/tools)
