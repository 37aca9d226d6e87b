# The plug-in and its shared-code static library `Tambrix`, which holds all of the system's own code
# and the JUCE modules; tests, tools and benchmarks link that library.
juce_add_plugin (Tambrix
    PRODUCT_NAME "Tambrix"
    COMPANY_NAME "Zeltram"
    VERSION 1.0.1
    PLUGIN_MANUFACTURER_CODE Zelt
    PLUGIN_CODE Pq3w
    FORMATS VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

include (TambrixVST3Wrapper)

file (GLOB_RECURSE tambrixSources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/*.cpp"
    "${PROJECT_SOURCE_DIR}/src/*.h")
target_sources (Tambrix PRIVATE ${tambrixSources})

# Generated sources (embedded resources) are added by this file when present.
include (TambrixResources OPTIONAL)

target_include_directories (Tambrix PUBLIC "${PROJECT_SOURCE_DIR}/src")

target_compile_definitions (Tambrix PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

target_link_libraries (Tambrix
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_extra
        juce::juce_dsp
        tambrix_warnings
    PUBLIC
        tambrix_flags
        juce::juce_recommended_config_flags)

if (MINGW)
    include (TambrixWindows)
endif()
