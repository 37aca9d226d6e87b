#pragma once

/** One row of the dirt character table: the six numbers behind a name in the editor's dirt list. */
struct DirtCharacter
{
    float highPassShape;
    float lowPassPosition;
    float driveRange;
    float driveExponent;
    float wetExponent;
    float distortedLevel;

    static constexpr int numCharacters = 8;

    /** The character a fresh processor starts with ("MID RANGE+"), and the fallback for a bad index. */
    static constexpr int defaultIndex = 3;

    /** The row for index, or the row of defaultIndex when index lies outside 0..7 (a corrupt state block or
        preset can carry any integer). Safe on any thread.
    */
    static const DirtCharacter& forIndex (int index) noexcept;

    /** The editor's list name of the row ("LOW END" to "BROADBAND+"), with the same fallback as forIndex. */
    static const char* nameForIndex (int index) noexcept;

    /** index when it lies in 0..7, else defaultIndex. */
    static constexpr int sanitiseIndex (int index) noexcept
    {
        return index >= 0 && index < numCharacters ? index : defaultIndex;
    }
};
