# Installs the build into a fresh prefix as the README says and checks what a user gets: the VST3
# bundle in .vst3, its module without debug information.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The install failed: ${output}")
endif()

file(GLOB modules "${PREFIX}/.vst3/KESTRA LT.vst3/Contents/*-linux/KESTRA LT.so")
if(NOT modules)
    message(FATAL_ERROR "No module in ${PREFIX}/.vst3/KESTRA LT.vst3: ${output}")
endif()

execute_process(COMMAND "${READELF}" -S --wide ${modules} OUTPUT_VARIABLE sections RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT sections MATCHES "\\.dynsym")
    message(FATAL_ERROR "The installed module is no shared object: ${sections}")
endif()
if(sections MATCHES "\\.debug_")
    message(FATAL_ERROR "The installed module carries debug information: ${sections}")
endif()
file(GLOB_RECURSE debug_files "${PREFIX}/.vst3/*.debug")
if(debug_files)
    message(FATAL_ERROR "The build's separate debug information was installed: ${debug_files}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
