/*
 * Holds the constant rows of the global and pad parameters and hands them to the parameter
 * manager. The pad rows exist once: createParameters passes only the twelve prefixes, one group
 * each, after the nine global rows. padParameterIndex relies on that order; pad 1, row 2 is 9 + 11
 * * 1 + 2 = 22.
 */
#include "processor/ParameterTables.h"

#include "processor/ZTParameterManager.h"

namespace ParameterTables
{
// The first column repeats the row's position and matches GlobalRow, so table, enum and
// numGlobalParameters must change together.
const ParameterDescriptor globalParameters[numGlobalParameters] = {
    { 0, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Main Volume" },
    { 1, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Reverb Level" },
    { 2, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.25f, "Reverb Decay" },
    { 3, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Dirt Level" },
    { 4, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Dirt Squeeze Amount" },
    { 5, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.25f, "Dirt Dist Amount" },
    { 6, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Tone Low Gain" },
    { 7, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Tone Mid Gain" },
    { 8, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Tone High Gain" },
};

// Rows follow PadRow; the first column counts within one pad, not across the whole set.
const ParameterDescriptor padParameters[numPadParameters] = {
    { 0, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.75f, "Gain" },
    { 1, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Pan" },
    { 2, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Pitch" },
    { 3, ParameterDescriptor::floatType, 0.0f, 1.0f, 1.0f, "Transient" },
    { 4, ParameterDescriptor::floatType, 0.0f, 1.0f, 1.0f, "Decay" },
    { 5, ParameterDescriptor::floatType, 0.0f, 1.0f, 1.0f, "Velocity Range" },
    { 6, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Velocity Gain Curve" },
    { 7, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "Low Shelf Gain" },
    { 8, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.5f, "High Shelf Gain" },
    { 9, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.25f, "Reverb Send Gain" },
    { 10, ParameterDescriptor::floatType, 0.0f, 1.0f, 0.25f, "Dirt Mix" },
};

// Indexed by note % 12: note 38 gives 2, "D ". The trailing space belongs to the prefix.
const char* const padPrefixes[numPads] = {
    "C ", "C# ", "D ", "D# ", "E ", "F ", "F# ", "G ", "G# ", "A ", "A# ", "B "
};
} // namespace ParameterTables

void createParameters (ZTParameterManager& manager)
{
    // Globals come first because padParameterIndex starts the pads at numGlobalParameters.
    for (const auto& row : ParameterTables::globalParameters)
        manager.addParameter (row);

    for (const auto* prefix : ParameterTables::padPrefixes)
        manager.addParameterGroup (prefix);
}
