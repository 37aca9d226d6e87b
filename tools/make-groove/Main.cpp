/*
 * Builds a drum pattern from text lanes and writes it as a two-track MIDI file. main walks bars,
 * pads and steps, turns each digit into a velocity and adds a note pair on a tick grid, with one
 * seeded random generator supplying the variation. Tempo and time signature go into the first
 * track and the notes into the second. The tally of hits is printed and then checked after the
 * file is in place, so a silent pad gives exit code 1 even though the file exists.
 */
#include "common/CommandLine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <iostream>

namespace
{
constexpr int numPads = 12;
constexpr int firstNote = 36; // pad = note % 12, so notes 36..47 are pads 0..11
constexpr int ticksPerQuarter = 960;
constexpr int stepsPerBar = 16;
// A sixteenth lasts 240 ticks, which makes a bar 3840.
constexpr int ticksPerStep = ticksPerQuarter / 4;
constexpr int drumChannel = 10;

/** One bar of one pad, a character per sixteenth: '.' rests, '1'..'9' hit at that strength (9 is the hardest). */
using Lane = const char*;

/** The four bars of the groove, a lane per pad in the usual drum-map order of the factory kits. The fourth bar
    is a tom fill; the groove then ends on a crash.
*/
struct Bar
{
    // A lane's index is its pad number, so the order of the strings matters. Each needs exactly
    // stepsPerBar characters, which is asserted only in debug builds.
    std::array<Lane, numPads> lanes;
};

const Bar bars[] = {
    { {
        "9.....7.9.....5.", // kick
        "................", // side stick
        "....9.......9...", // snare
        "................", // hand
        ".......3.3....3.", // ghost snare
        "................", // low tom
        "7.5.7.5.7.5.7...", // closed hat
        "................", // mid tom
        "................", // pedal hat
        "................", // high tom
        "..............6.", // open cymbal
        "9...............", // crash
    } },
    { {
        "9.....7.9..7....",
        "................",
        "....9.......9..8",
        "............8...",
        ".3.....3.3......",
        "................",
        "7.5.7.5.7.5.7.5.",
        "................",
        "................",
        "................",
        "................",
        "................",
    } },
    { {
        "9.....7.9.....6.",
        "....7.......7...",
        "................",
        "............7...",
        "..3....3.3....3.",
        "................",
        "................",
        "................",
        "..6...6...6...6.",
        "................",
        "7...5...7...5...",
        "................",
    } },
    { {
        "9.......9.......",
        "................",
        "....9...........",
        "................",
        ".......3........",
        "............8877",
        "7.5.7.5.........",
        "..........87....",
        "................",
        "........98......",
        "................",
        "................",
    } },
};

void printUsage()
{
    std::cout << "usage: make-groove <out.mid> [--bpm <tempo>] [--bars <count>] [--seed <n>]\n"
                 "Writes a drum groove on the twelve pads (notes 36..47, channel 10) as a standard MIDI file:\n"
                 "bars of beat, variation and a tom fill in turn (4 to 256 bars, default 4 at 96 bpm), then a closing\n"
                 "crash.\n"
                 "Velocities vary by accent and by a fixed-seed humanisation, so the file is the same every run.\n";
}

// Each strength step is worth 14, and the range's end is exclusive, so the offset runs from -6 to
// 6. '5' gives 64 to 76, while '9' gives 120 to 132 before the cap at 127. The lower limit keeps a
// note-on from having velocity 0, which would mean note-off.
int toVelocity (char strength, juce::Random& random)
{
    const auto level = strength - '0';
    const auto humanised = level * 14 + random.nextInt (juce::Range<int> (-6, 7));
    return juce::jlimit (1, 127, humanised);
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outputPath;
    double bpm = 96.0;
    int numBars = 4;
    juce::int64 seed = 12;

    const auto args = makeArgumentList (argc, argv);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];

        if (arg == "--help|-h")
        {
            printUsage();
            return 0;
        }

        const auto isValueOption = arg == "--bpm" || arg == "--bars" || arg == "--seed";
        const auto value = isValueOption ? takeOptionValue (args, i) : juce::String();

        if (isValueOption && value.isEmpty())
        {
            printUsage();
            return 2;
        }

        if (arg == "--bpm")
            bpm = value.getDoubleValue();
        else if (arg == "--bars")
            numBars = value.getIntValue();
        else if (arg == "--seed")
            seed = value.getLargeIntValue();
        else if (outputPath.isEmpty() && ! arg.isLongOption())
            outputPath = arg.text;
        else
        {
            printUsage();
            return 2;
        }
    }

    // Four bars are the least that play every pattern: with three, the third pattern would be
    // missing and pads 1 and 8 would stay silent. Writing the tempo test as a negated range also
    // rejects a NaN.
    if (outputPath.isEmpty() || ! (bpm >= 30.0 && bpm <= 300.0) || numBars < 4 || numBars > 256)
    {
        printUsage();
        return 2;
    }

    // Each patterned hit takes one number from this generator, in the order of the loops below.
    // Adding or removing a hit in a lane therefore changes the velocities of the hits that follow
    // it.
    juce::Random random (seed);
    juce::MidiMessageSequence tempoTrack;
    tempoTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "Tambrix demo groove"), 0.0);
    // MIDI stores tempo as microseconds per quarter note, so 96 bpm becomes 625000.
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)), 0.0);
    tempoTrack.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    juce::MidiMessageSequence notes;
    std::array<int, numPads> hitsPerPad {};

    // The note lasts half a step, 120 ticks, so hits on neighbouring sixteenths of one pad never
    // overlap.
    const auto addHit = [&] (int pad, int tick, int velocity)
    {
        const auto note = firstNote + pad;
        notes.addEvent (juce::MidiMessage::noteOn (drumChannel, note, (juce::uint8) velocity), tick);
        notes.addEvent (juce::MidiMessage::noteOff (drumChannel, note), tick + ticksPerStep / 2);
        ++hitsPerPad[(size_t) pad];
    };

    // With 8 bars the patterns run 0, 1, 2, 0, 1, 2, 0 and then 3, the fill.
    constexpr int numPatternBars = (int) (sizeof (bars) / sizeof (bars[0]));

    for (int bar = 0; bar < numBars; ++bar)
    {
        // The fill always closes the groove; earlier bars cycle through the beat and its variations.
        const auto& pattern = bars[bar == numBars - 1 ? numPatternBars - 1 : bar % (numPatternBars - 1)];

        for (int pad = 0; pad < numPads; ++pad)
        {
            const juce::String lane (pattern.lanes[(size_t) pad]);
            jassert (lane.length() == stepsPerBar);

            for (int step = 0; step < stepsPerBar; ++step)
            {
                const auto c = lane[step];

                // Any character other than 1 to 9 is a rest. Step 4 of bar 1 lands on tick (16 +
                // 4) * 240 = 4800.
                if (c >= '1' && c <= '9')
                    addHit (pad, (bar * stepsPerBar + step) * ticksPerStep, toVelocity ((char) c, random));
            }
        }
    }

    // This is the downbeat after the last bar, tick 15360 for four bars. The two closing hits have
    // fixed velocities and draw no random numbers.
    const auto endTick = numBars * stepsPerBar * ticksPerStep;
    addHit (0, endTick, 120);
    addHit (11, endTick, 118);

    notes.updateMatchedPairs();
    // One quarter of room puts the end after the closing note-offs, which come 120 ticks after
    // endTick.
    tempoTrack.addEvent (juce::MidiMessage::endOfTrack(), endTick + ticksPerQuarter);
    notes.addEvent (juce::MidiMessage::endOfTrack(), endTick + ticksPerQuarter);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    // The tempo track goes first, where a type 1 file is expected to carry its tempo map.
    file.addTrack (tempoTrack);
    file.addTrack (notes);

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);
    juce::TemporaryFile temporary (target);
    bool isWritten = false;

    // The stream closes with this statement, before the temporary file replaces the target.
    if (auto stream = temporary.getFile().createOutputStream())
        isWritten = file.writeTo (*stream, 1) && stream->getStatus().wasOk();

    if (! isWritten || ! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "make-groove: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    // Four bars at 96 bpm give 15360 / 960 * 60 / 96 = 10 s.
    const auto seconds = endTick / (double) ticksPerQuarter * 60.0 / bpm;
    std::cout << "wrote " << target.getFullPathName() << ": " << numBars << " bars at " << bpm << " bpm, last hit at "
              << juce::String (seconds, 2) << " s\nhits per pad:";

    for (auto hits : hitsPerPad)
        std::cout << ' ' << hits;

    std::cout << "\n";

    for (int pad = 0; pad < numPads; ++pad)
    {
        if (hitsPerPad[(size_t) pad] == 0)
        {
            std::cerr << "make-groove: pad " << pad << " is never played\n";
            return 1;
        }
    }

    return 0;
}
