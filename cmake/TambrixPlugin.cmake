# The plug-in and its shared-code static library `Tambrix`, which holds all of the system's own code; tests,
# tools and benchmarks link that library, and it links the framework's modules (TambrixFramework.cmake).
include (TambrixFramework)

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

target_link_libraries (Tambrix
    PRIVATE
        tambrix_warnings
    PUBLIC
        tambrix_framework
        tambrix_flags
        juce::juce_recommended_config_flags)

# The asset archive's pictures are decoded through libpng's own reader (src/storage/ArchiveAssets.cpp), the
# libpng the framework's image loading links: the system's on Linux, the static MinGW build on Windows
# (TambrixWindows.cmake).
if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries (Tambrix PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

if (MINGW)
    include (TambrixWindows)
endif()
