#pragma once

#include <juce_core/juce_core.h>

/** The tooltip texts of the editor's parameters. Pure functions of their arguments in single precision; message
    thread (they allocate the returned string). Non-finite input never reaches an int conversion unguarded: it
    comes out as a text, never as undefined behaviour.
*/

/** gainToDecibels (gain), then formatDecibels: "-inf dB" at or below 0.00001. */
juce::String formatGainAsDecibels (float gain);

/** Whole decibels above 6, two decimals from -10 (excluded) to 6, one decimal from -99.99 to -10, "-inf dB"
    below -99.99.
*/
juce::String formatDecibels (float decibels);

/** "5.000 s", "10.00 s" from 10 s, "200 ms" below 1 s, "50.0 ms" below 0.1 s. */
juce::String formatSeconds (float seconds);

/** whole: nearest whole percent. Otherwise 1 gives "100%", below 0.01 two decimals, below 0.1 one decimal,
    else the percent truncated toward zero.
*/
juce::String formatPercent (float value, bool whole);

/** "center" at exactly 0.5, else "L: 100% R: 50%" and the like (0 is hard left, 1 hard right). */
juce::String formatBalance (float pan);

/** firstPrefix + whole percent of (1 - value) + " " + secondPrefix + whole percent of value. */
juce::String formatMix (float value, const juce::String& firstPrefix, const juce::String& secondPrefix);

/** The pitch ratio in whole cents: "-1200 CENT" for 0.5. */
juce::String formatCents (float ratio);

/** The value text of a parameter from its place in the parameter manager: groupItemIndex 0 or less for the
    nine globals (row 0 "Main Volume" to 8 "Tone High Gain"), a positive group item for a pad's row (0 "Gain"
    to 10 "Dirt Mix"). value is the normalised parameter value 0..1. Rows outside the tables get a plain
    number, never an error.
*/
juce::String formatParameterValue (int groupItemIndex, int row, float value);

class ZTParameterManager;

/** formatParameterValue with the parameter's group item and row looked up in the manager; an index the manager
    does not know is read as a global outside the table.
*/
juce::String formatParameterValue (const ZTParameterManager& manager, int parameterIndex, float value);
