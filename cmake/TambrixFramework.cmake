# The framework's modules, each set compiled once in a static library of its own with the framework's flags
# (not the project's warning flags), and the one place that holds the framework's settings. Targets linking
# such a library get the framework's definitions and its include folders as SYSTEM folders, so no framework
# header warns in the project's code, and none of its sources.

# Settings every configuration of the framework shares.
set (tambrixFrameworkDefinitions
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# tambrix_add_framework (<target> [HIDDEN] MODULES <module>... [DEFINITIONS <definition>...])
# HIDDEN keeps the framework's symbols inside the binary, as JUCE compiles a plug-in's shared code, so that
# plug-ins loaded into one host never share them.
# The framework's module targets carry their sources as usage requirements: linked PRIVATE here, each module
# compiles into this library only, and consumers link the module's libraries without its sources.
function (tambrix_add_framework target)
    cmake_parse_arguments (arg "HIDDEN" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library (${target} STATIC)

    if (arg_HIDDEN)
        set_target_properties (${target} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN TRUE)
    endif()
    target_link_libraries (${target}
        PRIVATE ${arg_MODULES}
        PUBLIC tambrix_flags juce::juce_recommended_config_flags)

    # With MinGW the graphics module announces through #warning that it draws text without DirectWrite: known,
    # and not something a build of ours can change.
    if (MINGW)
        target_compile_options (${target} PRIVATE -Wno-cpp)
    endif()

    if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries (${target} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()

    target_compile_definitions (${target}
        PRIVATE ${tambrixFrameworkDefinitions} ${arg_DEFINITIONS}
        INTERFACE $<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_>)
    target_include_directories (${target} SYSTEM INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
endfunction()

# The core library's modules (src/ uses juce_core, juce_audio_basics and juce_audio_processors; the editor
# juce_gui_basics and juce_graphics), juce_audio_formats for the tools that read audio files and juce_dsp for
# draw-waveform's spectrogram; a binary links only the modules it calls into. The accessibility code names
# the plug-in, as it does when compiled inside the plug-in.
tambrix_add_framework (tambrix_framework HIDDEN
    MODULES
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
    DEFINITIONS
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JucePlugin_Name="$<TARGET_PROPERTY:Tambrix,JUCE_PLUGIN_NAME>")
