# Compiler and linker options. FLAVOUR is the name of the preset: host, asan, mipsel, windows or fuzz.

set(FLAVOUR host CACHE STRING "The preset that this tree was configured from")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# With paths made relative to the checkout, all checkouts on a machine share one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

set(WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wformat=2 -Wimplicit-fallthrough
    -Wno-missing-field-initializers -Werror)
set(SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(FLAVOUR STREQUAL "asan")
    add_compile_options(-Og -g1 ${SANITIZERS} -D_GLIBCXX_ASSERTIONS)
    add_link_options(${SANITIZERS})
elseif(FLAVOUR STREQUAL "fuzz")
    # Clang blames the callers of std::stable_sort for a deprecated call inside the library of GCC 12, and takes every
    # std::unique_ptr for the owner of its object, also one that only holds a lock.
    list(APPEND WARNINGS -Wno-deprecated-declarations -Wno-return-stack-address)
    add_compile_options(-O1 -g1 ${SANITIZERS} -fsanitize=fuzzer-no-link -D_GLIBCXX_ASSERTIONS)
    add_link_options(${SANITIZERS})
elseif(FLAVOUR STREQUAL "windows")
    # SSE arithmetic gives the same floating-point results as the host, where the portable code is tested.
    add_compile_options(-O2 -msse2 -mfpmath=sse -mstackrealign)
    add_compile_definitions(NOMINMAX)
    add_link_options(-static)
else()
    add_compile_options(-O2 -g1 -ffunction-sections -fdata-sections)
    add_link_options(-static -Wl,--gc-sections)
endif()

if(FLAVOUR STREQUAL "mipsel")
    add_compile_options(-Wno-psabi)
endif()
