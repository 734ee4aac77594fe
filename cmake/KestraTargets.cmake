# Helpers that give every code folder one static library and every test folder one executable.

# Unity builds compile a target's sources in batches, so that JUCE's headers are parsed once per
# batch instead of once per file. Files of one target therefore must not give two file-local
# definitions (anonymous namespace or static) the same name.
option(KESTRA_UNITY_BUILD "Compile each of our targets in batches of source files" ON)
set(KESTRA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch")

# kestra_unity_build(<targets>...) compiles the targets in unity batches when the option is on.
function(kestra_unity_build)
    if(NOT KESTRA_UNITY_BUILD)
        return()
    endif()
    foreach(_target IN LISTS ARGN)
        set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTRA_UNITY_BATCH_SIZE})
        # A file of a batch is not the main file, so gcc takes its anonymous types for a header's.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${_target} PRIVATE -Wno-subobject-linkage)
        endif()
    endforeach()
endfunction()

# kestra_full_optimisation(<targets>...) compiles the targets at -O3 in the README's build
# (RelWithDebInfo, otherwise -O2), as a Release build does: for the code that runs on the audio
# thread.
function(kestra_full_optimisation)
    foreach(_target IN LISTS ARGN)
        target_compile_options(${_target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O3>)
    endforeach()
endfunction()

# kestra_add_library(<target> <folder> [EXCLUDE <regex>] [SUBFOLDERS <names>...] [DEPENDS <targets>...])
# Collects the sources of the folder and of the named sub-folders (other sub-folders excluded).
# A folder with no sources yet gives an interface library so that dependants can already name it.
function(kestra_add_library target folder)
    cmake_parse_arguments(ARG "" "EXCLUDE" "SUBFOLDERS;DEPENDS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    foreach(_sub IN LISTS ARG_SUBFOLDERS)
        file(GLOB _sub_sources CONFIGURE_DEPENDS "${folder}/${_sub}/*.cpp" "${folder}/${_sub}/*.h")
        list(APPEND _sources ${_sub_sources})
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER _sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    set(_cpp ${_sources})
    list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
    kestra_layering_record(${target})
    if(NOT _cpp)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE juce_static ${ARG_DEPENDS})
        return()
    endif()
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC juce_static ${ARG_DEPENDS})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    kestra_unity_build(${target})
endfunction()

# Test sources of the given folders under tests/, recursively, leaving out sub-folders that
# declare a suite of their own (they have their own CMakeLists.txt).
function(_kestra_test_sources out_var)
    set(_sources)
    foreach(_folder IN LISTS ARGN)
        set(_root "${CMAKE_SOURCE_DIR}/tests/${_folder}")
        file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${_root}/*.cpp")
        file(GLOB_RECURSE _lists CONFIGURE_DEPENDS "${_root}/*/CMakeLists.txt")
        foreach(_list IN LISTS _lists)
            get_filename_component(_own "${_list}" DIRECTORY)
            list(FILTER _found EXCLUDE REGEX "^${_own}/")
        endforeach()
        list(APPEND _sources ${_found})
    endforeach()
    set(${out_var} ${_sources} PARENT_SCOPE)
endfunction()

function(_kestra_test_executable name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
    _kestra_test_sources(_sources ${ARG_FOLDERS})
    add_executable(tests_${name} ${_sources})
    target_link_libraries(tests_${name} PRIVATE kestra_test_support ${ARG_LIBS})
    target_compile_options(tests_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    kestra_unity_build(tests_${name})
endfunction()

# kestra_add_test_suite(<name> FOLDERS <folders...> LIBS <targets>...)
# One GoogleTest executable per suite, registered with CTest as one test.
function(kestra_add_test_suite name)
    _kestra_test_executable(${name} ${ARGN})
    add_test(NAME ${name} COMMAND tests_${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# Tests that need a window, the desktop or keyboard focus run on a virtual X screen.
set(KESTRA_XVFB_SCREEN "1920x1080x24")

# kestra_windowed_command(<out-var>) gives the command prefix that runs a program on its own
# virtual X server (xvfb-run picks a free display number, so suites may run in parallel).
function(kestra_windowed_command out_var)
    find_program(KESTRA_XVFB_RUN xvfb-run)
    if(NOT KESTRA_XVFB_RUN)
        message(FATAL_ERROR "xvfb-run not found: install the packages xvfb and xauth (build.sh does)")
    endif()
    set(${out_var} "${KESTRA_XVFB_RUN}" --auto-servernum "--server-args=-screen 0 ${KESTRA_XVFB_SCREEN}" PARENT_SCOPE)
endfunction()

# kestra_add_gui_test_suite(<name> FOLDERS <folders...> LIBS <targets>...)
# As kestra_add_test_suite, but CTest starts the executable under xvfb-run.
function(kestra_add_gui_test_suite name)
    _kestra_test_executable(${name} ${ARGN})
    kestra_windowed_command(_windowed)
    add_test(NAME ${name} COMMAND ${_windowed} $<TARGET_FILE:tests_${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
