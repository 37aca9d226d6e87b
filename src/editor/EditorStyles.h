#pragma once

#include "widgets/ZTList.h"
#include "widgets/ZTListButtonStyle.h"
#include "widgets/ZTTextStyle.h"

class ZTListButton;
class ZTStreamingUnarchiver;

/** The colours of the editor's knob arcs and dots. */
namespace EditorPalette
{
inline const juce::Colour orange { 0xffc7752e };
inline const juce::Colour teal { 0xff4d897b };
inline const juce::Colour green { 0xff447012 };
inline const juce::Colour grey { 0xff454444 };
} // namespace EditorPalette

/** The style records the editor and its views share. Each loads "LondrinaSolid-Light.ttf" from the archive with
    extra kerning 0.05 (the default font when the archive lacks it). Message thread only.
*/

/** Knob labels: colour 0xd0040404, 30 picture pixels high, below the control 15 units lower. */
ZTTextStyle makeKnobLabelStyle (ZTStreamingUnarchiver& archive);

/** Rows of the room and dirt-character lists: 14 high, left-aligned 5 in, selected and pressed shading. */
ZTListItemStyle makeMainListItemStyle (ZTStreamingUnarchiver& archive);

/** Rows of the sound chooser's list: as the main rows but 16 high, 10 in, slightly transparent text. */
ZTListItemStyle makeInstrumentListItemStyle (ZTStreamingUnarchiver& archive);

/** The room and dirt-character lists opened by button (not owned): framed, spaced rows 20 high. */
ZTListStyle makeMainListStyle (ZTStreamingUnarchiver& archive, ZTListButton* button);

/** The sound chooser's list: framed, scrollable, rows 26 high, a flat dark scroll bar. */
ZTListStyle makeInstrumentListStyle (ZTStreamingUnarchiver& archive);

/** The room and dirt-character buttons: dark text in the list font. */
ZTListButtonStyle makeListButtonStyle (ZTStreamingUnarchiver& archive);
