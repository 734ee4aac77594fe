# ccache when present, and the sanitizer option.

find_program(KESTRA_CCACHE ccache)
if(KESTRA_CCACHE)
    # Relative paths make the cache shared between build folders of one checkout.
    set(_launcher "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${KESTRA_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER "${_launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${_launcher}")
endif()

set(KESTRA_SANITIZER "" CACHE STRING "Build with a sanitizer: address, thread or empty")
set_property(CACHE KESTRA_SANITIZER PROPERTY STRINGS "" address thread)
if(KESTRA_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(KESTRA_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT KESTRA_SANITIZER STREQUAL "")
    message(FATAL_ERROR "KESTRA_SANITIZER must be address, thread or empty")
endif()

# Coverage instrumentation for the libFuzzer executables of fuzz/ (clang only).
option(KESTRA_FUZZ "Instrument all code for libFuzzer" OFF)
if(KESTRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KESTRA_FUZZ needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
