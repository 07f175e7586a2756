# What the programs' CMakeLists.txt files are written in. Sources are taken by folder, so a new file needs no edit.
# The functions that make targets take:
#   FOLDERS   folders whose sources make up the target (not their sub-folders)
#   SOURCES   further files
#   LINK      the libraries it uses
# The fuzzers and benchmarks are each one file, and take only NAMES and LINK.
# Everything is built into build/<preset>/<program>/.

include(GoogleTest)

# Gives `target` the sources and libraries named in ARGN, the program's folder as its include path, and the warnings.
function(fill_target target)
    cmake_parse_arguments(arg "" "" "FOLDERS;SOURCES;LINK" ${ARGN})
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c ${folder}/*.S ${folder}/*.rc)
        target_sources(${target} PRIVATE ${sources})
    endforeach()
    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:${WARNINGS}>")
    target_link_libraries(${target} PUBLIC ${arg_LINK})
endfunction()

# A static library, or with OBJECT a set of objects that are all linked in. Built only when something links it.
function(add_component name)
    cmake_parse_arguments(arg "OBJECT" "" "" ${ARGN})
    if(arg_OBJECT)
        add_library(${name} OBJECT EXCLUDE_FROM_ALL)
    else()
        add_library(${name} STATIC EXCLUDE_FROM_ALL)
    endif()
    fill_target(${name} ${arg_UNPARSED_ARGUMENTS})
endfunction()

# An executable. GUI: a Windows program without a console. DIST: one that `make dist` delivers.
function(add_program name)
    cmake_parse_arguments(arg "GUI;DIST" "" "" ${ARGN})
    if(FLAVOUR STREQUAL "fuzz")
        add_executable(${name} EXCLUDE_FROM_ALL)
    else()
        add_executable(${name})
    endif()
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ${arg_GUI})
    fill_target(${name} ${arg_UNPARSED_ARGUMENTS})
    if(arg_DIST)
        deliver(${name})
    endif()
endfunction()

# Lets `make dist` deliver a program or DLL.
function(deliver target)
    install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT dist ARCHIVE COMPONENT unused EXCLUDE_FROM_ALL)
endfunction()

# A GoogleTest executable, in the presets that run unit tests. Each test gets a process of its own, except under Wine,
# where starting one takes longer than all the tests. Then the whole program runs once more in one process, in an order
# that changes from run to run, so that no test depends on those before it.
function(add_unit_tests name)
    if(NOT TARGET gtest)
        return()
    endif()
    add_program(${name} ${ARGN} LINK gtest)
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
    if(WIN32)
        add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES)
        add_test(NAME Shuffled.${name} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
    endif()
endfunction()

# On Windows, a test that shows that a unit-test program which crashes fails, also once a thread of it has ended.
function(add_crash_check name)
    if(NOT (WIN32 AND TARGET gtest))
        return()
    endif()
    add_program(${name} SOURCES ${PROJECT_SOURCE_DIR}/tools/runners/crash_check.cpp LINK gtest)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
        -DPROGRAM=$<TARGET_FILE:${name}> -P ${PROJECT_SOURCE_DIR}/tools/runners/crash_check.cmake)
endfunction()

# The fuzzers tests/fuzz/<name>_fuzzer.cpp, for each of NAMES or else for all. The fuzz preset links them with
# libFuzzer; the asan preset makes tests of each that replay tests/fuzz/corpus/<name>, in order and reversed.
function(add_fuzzers)
    cmake_parse_arguments(arg "" "" "NAMES;LINK" ${ARGN})
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME program)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz)
    if(NOT arg_NAMES)
        file(GLOB arg_NAMES CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*_fuzzer.cpp)
        list(TRANSFORM arg_NAMES REPLACE "_fuzzer\\.cpp$" "")
    endif()
    foreach(name IN LISTS arg_NAMES)
        set(target ${program}_${name}_fuzzer)
        if(FLAVOUR STREQUAL "fuzz")
            add_executable(${target} ${folder}/${name}_fuzzer.cpp)
            target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        elseif(FLAVOUR STREQUAL "asan")
            add_executable(${target} ${folder}/${name}_fuzzer.cpp ${PROJECT_SOURCE_DIR}/tools/runners/replay_main.cpp)
            add_test(NAME Corpus.${target} COMMAND ${target} ${folder}/corpus/${name})
            add_test(NAME Corpus.${target}.reversed COMMAND ${target} ${folder}/corpus/${name} --reverse)
        else()
            return()
        endif()
        fill_target(${target} LINK ${arg_LINK})
    endforeach()
endfunction()

# The benchmarks bench/<name>_bench.cpp, for each of NAMES or else for all, in the host preset.
function(add_benchmarks)
    cmake_parse_arguments(arg "" "" "NAMES;LINK" ${ARGN})
    if(NOT FLAVOUR STREQUAL "host")
        return()
    endif()
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME program)
    file(GLOB sources CONFIGURE_DEPENDS bench/*_bench.cpp)
    if(arg_NAMES)
        list(JOIN arg_NAMES "|" names)
        list(FILTER sources INCLUDE REGEX "/(${names})_bench\\.cpp$")
    endif()
    foreach(source IN LISTS sources)
        cmake_path(GET source STEM name)
        add_program(${program}_${name} SOURCES ${source} LINK ${arg_LINK})
        target_include_directories(${program}_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
    endforeach()
endfunction()
