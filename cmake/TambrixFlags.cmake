# Build flags shared by every target of the project.
add_library (tambrix_flags INTERFACE)

# Formulas follow written orders of operations and roundings: no contraction into FMA, no fast-math.
target_compile_options (tambrix_flags INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-ffp-contract=off>
    $<$<COMPILE_LANGUAGE:C>:-ffp-contract=off>)

if (TAMBRIX_SANITIZE)
    target_compile_options (tambrix_flags INTERFACE -fsanitize=${TAMBRIX_SANITIZE} -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    target_link_options (tambrix_flags INTERFACE -fsanitize=${TAMBRIX_SANITIZE})
endif()

# Warning flags for the project's own sources (JUCE's module sources keep their own defaults).
add_library (tambrix_warnings INTERFACE)
target_link_libraries (tambrix_warnings INTERFACE juce::juce_recommended_warning_flags)

if (TAMBRIX_WARNINGS_AS_ERRORS)
    target_compile_options (tambrix_warnings INTERFACE -Werror)
endif()

# Links a test, tool, benchmark or fuzzer against the core library and the tools' writers
# (tools/writers); the framework's headers and definitions come with them. The plug-in's own definitions (JucePlugin_Build_*) are copied, so that code
# outside the plug-in sees the framework's headers exactly as the plug-in's code does.
function (tambrix_link_core target)
    target_link_libraries (${target} PRIVATE Tambrix tambrix_writers tambrix_flags tambrix_warnings
        juce::juce_recommended_config_flags)
    # tools/common: header-only helpers of the tools (their argument loops).
    target_include_directories (${target} PRIVATE "${PROJECT_SOURCE_DIR}/tools")
    target_compile_definitions (${target} PRIVATE
        "$<FILTER:$<TARGET_PROPERTY:Tambrix,COMPILE_DEFINITIONS>,INCLUDE,^JucePlugin_|^JUCE_SHARED_CODE>")
endfunction()
