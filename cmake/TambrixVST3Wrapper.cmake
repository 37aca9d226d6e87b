# The framework's VST3 wrapper trusts the private-data length at the end of a host's state block and
# subtracts it from the block's size unchecked: a length larger than the block makes it read outside the
# block. The build compiles a copy of the wrapper, made here at configure time, in which that one statement
# first checks the length; a length that does not fit leaves the whole block to the processor, as a block
# without the framework's trailer. The Debian module itself is never edited.
set (vst3WrapperSource "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set (vst3WrapperCopy "${CMAKE_BINARY_DIR}/juce-vst3-wrapper/juce_VST3_Wrapper.cpp")

set (uncheckedStatement "size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);")
string (CONCAT checkedStatement
    "if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64) "
    "|| privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64)) "
    "{ pluginInstance->setStateInformation (data, static_cast<int> (size)); return; } "
    "${uncheckedStatement}")

file (READ "${vst3WrapperSource}" wrapperText)
string (FIND "${wrapperText}" "${uncheckedStatement}" firstAt)
string (FIND "${wrapperText}" "${uncheckedStatement}" lastAt REVERSE)

if (firstAt EQUAL -1 OR NOT firstAt EQUAL lastAt)
    message (FATAL_ERROR "The private-data length statement of ${vst3WrapperSource} was not found exactly once; "
        "this JUCE version needs the state-block check carried over by hand (cmake/TambrixVST3Wrapper.cmake)")
endif()

string (REPLACE "${uncheckedStatement}" "${checkedStatement}" wrapperText "${wrapperText}")
# Written byte for byte, and replaced only when it changed, so a reconfigure recompiles nothing.
file (WRITE "${vst3WrapperCopy}.new" "${wrapperText}")
file (COPY_FILE "${vst3WrapperCopy}.new" "${vst3WrapperCopy}" ONLY_IF_DIFFERENT)
file (REMOVE "${vst3WrapperCopy}.new")

# The copy's own includes ("../utility/...") resolve against the module's VST3 folder.
set_source_files_properties ("${vst3WrapperCopy}" PROPERTIES
    INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")

get_target_property (vst3ClientSources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set (vst3ClientUnit "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
list (FIND vst3ClientSources "${vst3ClientUnit}" unitAt)

if (unitAt EQUAL -1)
    message (FATAL_ERROR "${vst3ClientUnit} is not a source of juce_audio_plugin_client_VST3")
endif()

list (REMOVE_AT vst3ClientSources ${unitAt})
list (APPEND vst3ClientSources "${vst3WrapperCopy}")
set_target_properties (juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${vst3ClientSources}")
