# Builds JUCE once as a static library, `juce_static`, from a copy of the installed
# modules with our own juce_Identifier files laid over juce_core and our patches applied.

set(KESTRA_JUCE_SOURCE_DIR "/usr/share/juce/modules" CACHE PATH "Installed JUCE modules")
set(KESTRA_JUCE_CMAKE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5" CACHE PATH "JUCE's CMake helpers")

if(NOT EXISTS "${KESTRA_JUCE_SOURCE_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${KESTRA_JUCE_SOURCE_DIR} (install juce-modules-source)")
endif()

set(KESTRA_JUCE_MODULES
    juce_core
    juce_events
    juce_data_structures
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_audio_basics
    juce_audio_formats
    juce_audio_processors
    juce_audio_devices
    juce_audio_utils
    juce_dsp
    juce_cryptography)

set(KESTRA_JUCE_COPY "${CMAKE_BINARY_DIR}/juce/modules")
set(_copied_modules ${KESTRA_JUCE_MODULES} juce_audio_plugin_client)

# Our mends to JUCE are patch files applied to the copy in the order of their names. A patch that
# is changed, added or removed re-runs the configuration, which restores the files the earlier
# patches touched and applies the set again; an unchanged configuration leaves the copy alone.
set(KESTRA_JUCE_PATCH_DIR "${CMAKE_SOURCE_DIR}/cmake/juce-patches")
file(GLOB _patches CONFIGURE_DEPENDS "${KESTRA_JUCE_PATCH_DIR}/*.patch")
list(SORT _patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches})
set(_patch_signature "")
foreach(_patch IN LISTS _patches)
    file(SHA256 "${_patch}" _hash)
    get_filename_component(_name "${_patch}" NAME)
    list(APPEND _patch_signature "${_name}=${_hash}")
endforeach()

# The stamps name the copied modules and the patches applied, and list the files those patches
# touched. The modules stamp goes while the copy changes, so that a configuration that stops
# there copies anew.
set(_modules_stamp "${CMAKE_BINARY_DIR}/juce/copied.stamp")
set(_patches_stamp "${CMAKE_BINARY_DIR}/juce/patches.stamp")
set(_patched_list "${CMAKE_BINARY_DIR}/juce/patched-files.txt")
set(_stamped_modules "")
set(_stamped_patches "")
set(_patched_files "")
if(EXISTS "${_modules_stamp}")
    file(READ "${_modules_stamp}" _stamped_modules)
endif()
if(EXISTS "${_patches_stamp}" AND EXISTS "${_patched_list}")
    file(READ "${_patches_stamp}" _stamped_patches)
    file(READ "${_patched_list}" _patched_files)
endif()

if(NOT _stamped_modules STREQUAL "${_copied_modules}")
    file(REMOVE "${_modules_stamp}" "${_patches_stamp}" "${_patched_list}")
    file(REMOVE_RECURSE "${KESTRA_JUCE_COPY}")
    foreach(_module IN LISTS _copied_modules)
        file(COPY "${KESTRA_JUCE_SOURCE_DIR}/${_module}" DESTINATION "${KESTRA_JUCE_COPY}")
    endforeach()
    file(WRITE "${_modules_stamp}" "${_copied_modules}")
endif()

if(NOT EXISTS "${_patches_stamp}" OR NOT _stamped_patches STREQUAL "${_patch_signature}")
    file(REMOVE "${_modules_stamp}" "${_patches_stamp}" "${_patched_list}")

    # Back to JUCE's own files; a file that only a patch made goes.
    foreach(_file IN LISTS _patched_files)
        if(EXISTS "${KESTRA_JUCE_SOURCE_DIR}/${_file}")
            configure_file("${KESTRA_JUCE_SOURCE_DIR}/${_file}" "${KESTRA_JUCE_COPY}/${_file}" COPYONLY)
        else()
            file(REMOVE "${KESTRA_JUCE_COPY}/${_file}")
        endif()
    endforeach()

    if(_patches)
        find_program(KESTRA_PATCH_PROGRAM patch)
        if(NOT KESTRA_PATCH_PROGRAM)
            message(FATAL_ERROR "The program patch is needed to mend the copy of JUCE (build.sh installs it)")
        endif()
    endif()

    set(_patched_files "")
    foreach(_patch IN LISTS _patches)
        get_filename_component(_name "${_patch}" NAME)
        file(STRINGS "${_patch}" _targets REGEX "^\\+\\+\\+ ")
        foreach(_target IN LISTS _targets)
            string(REGEX REPLACE "^\\+\\+\\+ [^/]*/([^\t]*).*$" "\\1" _target "${_target}")
            list(APPEND _patched_files "${_target}")
        endforeach()
        # A dry run first, so that a patch that no longer applies leaves no half of itself behind.
        foreach(_mode --dry-run "")
            execute_process(
                COMMAND "${KESTRA_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                        --reject-file=- --directory "${KESTRA_JUCE_COPY}" --input "${_patch}" ${_mode}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
            if(NOT _result EQUAL 0)
                message(FATAL_ERROR "The JUCE patch ${_name} no longer applies to the JUCE modules in "
                                    "${KESTRA_JUCE_SOURCE_DIR}:\n${_output}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _patched_files)
    file(WRITE "${_patched_list}" "${_patched_files}")
    file(WRITE "${_patches_stamp}" "${_patch_signature}")
    file(WRITE "${_modules_stamp}" "${_copied_modules}")
endif()

foreach(_file juce_Identifier.h juce_Identifier.cpp)
    configure_file("${CMAKE_SOURCE_DIR}/common/${_file}" "${KESTRA_JUCE_COPY}/juce_core/text/${_file}" COPYONLY)
endforeach()

include("${KESTRA_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${KESTRA_JUCE_CMAKE_DIR}/JUCEUtils.cmake")
if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "/usr/lib/x86_64-linux-gnu/juce/juceaide")
endif()
set(JUCE_MODULES_DIR "${KESTRA_JUCE_COPY}" CACHE INTERNAL "The path to JUCE modules")

foreach(_module IN LISTS _copied_modules)
    juce_add_module("${KESTRA_JUCE_COPY}/${_module}" ALIAS_NAMESPACE juce)
endforeach()

find_package(PkgConfig REQUIRED)
pkg_check_modules(KESTRA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg)

# The fuzz build compiles only what its targets reach: no audio devices, audio files or hosting
# of other plug-ins.
set(_linked_modules ${KESTRA_JUCE_MODULES})
set(_host_vst3 1)
if(KESTRA_FUZZ)
    list(REMOVE_ITEM _linked_modules juce_audio_formats juce_audio_devices juce_audio_utils)
    set(_host_vst3 0)
endif()
list(TRANSFORM _linked_modules PREPEND "juce::")

add_library(juce_static STATIC)
set_target_properties(juce_static PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(juce_static
    PRIVATE
        ${_linked_modules}
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
        PkgConfig::KESTRA_SYSTEM_LIBS)

target_compile_definitions(juce_static
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_PLUGINHOST_VST3=${_host_vst3}
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_JACK=0
        JUCE_ALSA=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:juce_static,COMPILE_DEFINITIONS>)

target_include_directories(juce_static INTERFACE $<TARGET_PROPERTY:juce_static,INCLUDE_DIRECTORIES>)

# JUCE's own sources are not ours to warn about.
target_compile_options(juce_static PRIVATE -w)

# JUCE's core and GUI sources log a failed assertion to the current logger, also in release builds,
# so that tests can fail on one (a look-and-feel deleted while a component still uses it, say).
set_source_files_properties("${KESTRA_JUCE_COPY}/juce_core/juce_core.cpp"
                            "${KESTRA_JUCE_COPY}/juce_gui_basics/juce_gui_basics.cpp"
    PROPERTIES COMPILE_DEFINITIONS JUCE_LOG_ASSERTIONS=1)
