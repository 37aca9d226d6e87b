/*
 * Generates the test instrument from formulas, with no fixture files on disk. makeArchive walks
 * through the sounds and their variants, describes each pair in a keyset and synthesises one
 * sample per velocity layer; writeArchive stores the result under a data folder. The keysets and
 * the archive entries both take their names from variantPath and sampleName, so the two must
 * change together or a keyset will point at entries that don't exist.
 */
#include "support/TestInstrument.h"

#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"
#include "writers/ZTArchiveWriter.h"

#include <cmath>
#include <vector>

namespace
{
// Sound 6, variant 0 gives "test06a"; the letter keeps two keysets on one sound index apart.
juce::String variantPath (int sound, int variant)
{
    return "test" + juce::String (sound).paddedLeft ('0', 2) + (variant == 0 ? "a" : "b");
}

juce::String sampleName (int sound, int layer, int variant)
{
    // Layers count from 0 in the code and from 1 in the names: sound 1 gives "test01a_layer1",
    // sound 0 gives "test00a_01".
    if (TestInstrument::usesSampleList (sound))
        return variantPath (sound, variant) + "_layer" + juce::String (layer + 1);

    return variantPath (sound, variant) + "_0" + juce::String (layer + 1);
}

juce::MemoryBlock makeSample (int sound, int layer, int variant)
{
    const auto numChannels = TestInstrument::numChannels (sound);
    std::vector<int> values;

    // Frames outside, channels inside: the values come out interleaved, left then right for a
    // stereo sound.
    for (int f = 0; f < TestInstrument::numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            values.push_back (TestInstrument::storedValue (sound, layer, variant, c, f));

    if (! TestInstrument::isWav (sound))
        return CompressedSampleEncoder::encode (values.data(), TestInstrument::numFrames, numChannels);

    // Narrowing to 16 bits loses nothing, since the loudest layer stays within 6000 x 4 = 24000.
    const std::vector<std::int16_t> pcm (values.begin(), values.end());
    return WavSampleWriter::write (pcm.data(), TestInstrument::numFrames, numChannels);
}

juce::var makeKeyset (int sound, int variant)
{
    auto* keyset = new juce::DynamicObject();
    keyset->setProperty ("title", "TEST SOUND " + juce::String (sound));
    keyset->setProperty ("midi_key", sound);
    keyset->setProperty ("overlap", (double) TestInstrument::overlap);
    keyset->setProperty ("ztpcm", ! TestInstrument::isWav (sound));
    keyset->setProperty ("playmode", TestInstrument::isRoundRobin (sound) ? "roundrobin" : "random");

    if (TestInstrument::usesSampleList (sound))
    {
        juce::Array<juce::var> names;

        for (int layer = 0; layer < TestInstrument::numLayers; ++layer)
            names.add (sampleName (sound, layer, variant));

        keyset->setProperty ("samples", names);
    }
    else
    {
        keyset->setProperty ("path", variantPath (sound, variant));
    }

    // The var takes over the reference-counted object, so the raw pointer needs no delete.
    return juce::var (keyset);
}
} // namespace

int TestInstrument::storedValue (int sound, int layer, int variant, int channel, int frame) noexcept
{
    // A sample starts at 0, as the sine of phase 0, and its envelope falls from 1 to exp (-3),
    // about 0.05, by the last frame.
    const auto phase = 2.0 * juce::MathConstants<double>::pi * frequencyOf (sound, variant) * frame / 44100.0;
    const auto envelope = std::exp (-3.0 * frame / numFrames);
    const auto value = (int) std::lround (6000.0 * (layer + 1) * envelope * std::sin (phase));
    return channel == 0 ? value : -value;
}

juce::MemoryBlock TestInstrument::makeArchive()
{
    juce::Array<juce::var> keysets;
    ZTArchiveWriter writer;
    // Samples are held back until the description is complete, so that "instrument.json" can be
    // the first entry. With 30 sounds, two of them in two variants, that makes 32 keysets and 128
    // samples.
    juce::Array<std::pair<juce::String, juce::MemoryBlock>> samples;

    for (int sound = 0; sound < numSounds; ++sound)
    {
        for (int variant = 0; variant < numVariants (sound); ++variant)
        {
            keysets.add (makeKeyset (sound, variant));

            for (int layer = 0; layer < numLayers; ++layer)
                samples.add ({ sampleName (sound, layer, variant) + (isWav (sound) ? ".wav" : ".zpk"),
                               makeSample (sound, layer, variant) });
        }
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("keysets", keysets);
    const auto description = juce::JSON::toString (juce::var (root), true);
    writer.addEntry ("instrument.json", description.toRawUTF8(), description.getNumBytesAsUTF8());

    for (const auto& sample : samples)
        writer.addEntry (sample.first, sample.second);

    return writer.toMemoryBlock();
}

juce::File TestInstrument::writeArchive (const juce::File& dataFolder)
{
    const auto file = dataFolder.getChildFile (archivePath);

    // An existing folder counts as success here, so only a real failure ends the call early.
    if (! file.getParentDirectory().createDirectory())
        return {};

    const auto archive = makeArchive();
    return file.replaceWithData (archive.getData(), archive.getSize()) ? file : juce::File();
}
