# Builds JUCE once as a static library, `juce_static`, from a copy of the installed
# modules with our own juce_Identifier files laid over juce_core.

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
# The stamp names the copied modules, so that a build folder made before a module joined the
# list copies again.
set(_stamp "${CMAKE_BINARY_DIR}/juce/copied.stamp")
set(_copied_modules ${KESTRA_JUCE_MODULES} juce_audio_plugin_client)
set(_stamped_modules "")
if(EXISTS "${_stamp}")
    file(READ "${_stamp}" _stamped_modules)
endif()
if(NOT _stamped_modules STREQUAL "${_copied_modules}")
    file(REMOVE_RECURSE "${KESTRA_JUCE_COPY}")
    foreach(_module IN LISTS _copied_modules)
        file(COPY "${KESTRA_JUCE_SOURCE_DIR}/${_module}" DESTINATION "${KESTRA_JUCE_COPY}")
    endforeach()
    file(WRITE "${_stamp}" "${_copied_modules}")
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

add_library(juce_static STATIC)
set_target_properties(juce_static PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(juce_static
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_cryptography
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
        JUCE_PLUGINHOST_VST3=1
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
