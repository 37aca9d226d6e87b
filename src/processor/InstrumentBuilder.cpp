#include "processor/InstrumentBuilder.h"

#include "storage/ZTFileDataProvider.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
/** A JSON number as a double; nullopt for other types and for values that are not finite. */
std::optional<double> finiteNumber (const juce::var& value)
{
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return std::nullopt;

    const auto number = (double) value;
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

/** A float field: 0 when absent or not a number, clamped into float range so the conversion is defined. */
float floatField (const juce::var& object, const char* key)
{
    const auto number = finiteNumber (object.getProperty (key, {}));

    if (! number.has_value())
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, *number);
}

juce::String textField (const juce::var& object, const char* key)
{
    const auto& value = object.getProperty (key, {});
    return value.isString() ? value.toString() : juce::String();
}

/** The sound index, or -1 when "midi_key" is present but not a whole-number-like value in 0..127. */
int soundIndex (const juce::var& keyset)
{
    if (! keyset.hasProperty ("midi_key"))
        return 0;

    const auto number = finiteNumber (keyset["midi_key"]);

    // Truncated toward zero like the framework's conversion, but only once it is known to fit.
    if (! number.has_value() || *number <= -1.0 || *number >= (double) SoundBanks::numSounds)
        return -1;

    return (int) *number;
}

/** Deeper lists and objects are refused: the framework's parser recurses once per level, and a host's scan
    thread may have as little as 1 MB of stack. The description itself needs four levels.
*/
constexpr int maxNestingDepth = 64;

/** True when a JSON text would go beyond what the framework's parser handles safely: lists and objects nested
    deeper than maxNestingDepth, or a number outside the strings that overflows the parser, which gathers the
    digits of an integer part in a 64-bit integer and those of an exponent in an int, unchecked. Fractions
    are read as doubles and cannot overflow.
*/
bool exceedsParserLimits (const char* text, size_t size)
{
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    auto isInString = false;
    auto depth = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];

        if (isInString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                isInString = false;

            continue;
        }

        if (c == '"')
        {
            isInString = true;
            continue;
        }

        if (c == '[' || c == '{')
        {
            if (++depth > maxNestingDepth)
                return true;

            continue;
        }

        // Unbalanced closers are the parser's to refuse; they only must not hide an opener.
        if (c == ']' || c == '}')
        {
            depth = juce::jmax (0, depth - 1);
            continue;
        }

        if (! isDigit (c) || (i > 0 && isDigit (text[i - 1])))
            continue;

        // What comes before a run of digits tells which part of a number it is.
        auto before = i > 0 ? text[i - 1] : ' ';

        if ((before == '+' || before == '-') && i > 1 && (text[i - 2] == 'e' || text[i - 2] == 'E'))
            before = 'e';

        if (before == '.')
            continue;

        // Exponents beyond 8 digits mean nothing to a double; the cap keeps the parser's own sums in range too.
        const auto limit = before == 'e' || before == 'E' ? (std::uint64_t) 99999999
                                                          : (std::uint64_t) std::numeric_limits<std::int64_t>::max();
        std::uint64_t value = 0;

        for (; i < size && isDigit (text[i]); ++i)
        {
            const auto digit = (std::uint64_t) (text[i] - '0');

            if (value > (limit - digit) / 10)
                return true;

            value = value * 10 + digit;
        }

        --i; // the character after the digits is looked at in the next round
    }

    return false;
}

juce::String numberedName (const juce::String& path, int number, const char* extension)
{
    return path + (number <= 9 ? "_0" : "_") + juce::String (number) + extension;
}
} // namespace

InstrumentBuilder::InstrumentBuilder (SoundBanks& banksToFill) noexcept : reader (this), banks (banksToFill) {}

juce::Array<KeysetInfo> InstrumentBuilder::build (const juce::String& archivePath, const juce::String& instrumentName)
{
    if (! loadedSamples.empty())
        reset();

    juce::Array<KeysetInfo> result;

    if (! reader.open (archivePath.toRawUTF8()))
        return result;

    unsigned descriptionSize = 0;
    const auto* description = getSampleData ((instrumentName + ".json").toRawUTF8(), &descriptionSize);

    if (description == nullptr)
        return result;

    // The entry is not zero-terminated: the text is exactly its bytes, and only valid UTF-8 is read as text.
    const auto* chars = reinterpret_cast<const char*> (description);

    if (descriptionSize > (unsigned) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (chars, (int) descriptionSize)
        || exceedsParserLimits (chars, descriptionSize))
        return result;

    const auto text = juce::String::fromUTF8 (chars, (int) descriptionSize);
    juce::var root;

    if (juce::JSON::parse (text, root).failed() || root.getDynamicObject() == nullptr)
        return result;

    const auto& keysets = root["keysets"];

    if (const auto* list = keysets.getArray())
        for (const auto& keyset : *list)
            buildKeyset (keyset, result);

    return result;
}

void InstrumentBuilder::buildKeyset (const juce::var& keyset, juce::Array<KeysetInfo>& result)
{
    // Arrays count as objects to juce::var; a keyset must be a real JSON object.
    if (keyset.getDynamicObject() == nullptr)
        return;

    const auto sound = soundIndex (keyset);

    if (sound < 0)
        return;

    KeysetInfo info;
    info.title = textField (keyset, "title");
    info.path = textField (keyset, "path");
    info.midiKey = sound;

    // Huge overlaps behave like any overlap above the layer count (every layer spans all velocities); the
    // clamp only keeps the float conversion and the layer arithmetic finite.
    info.overlap = juce::jlimit (-1.0e6f, 1.0e6f, floatField (keyset, "overlap"));
    info.compressed = keyset.hasProperty ("ztpcm") ? (bool) keyset["ztpcm"] : true;

    if (keyset.hasProperty ("filter"))
    {
        const auto& filter = keyset["filter"];
        info.hasFilter = true;
        info.lowPassFrequency = floatField (filter, "lp_freq");
        info.highPassFrequency = floatField (filter, "hp_freq");
        info.lowPassQ = floatField (filter, "lp_q");
        info.highPassQ = floatField (filter, "hp_q");
    }

    banks.setKeysetInfo (info);

    const auto& playMode = keyset["playmode"];
    banks.getBank (sound)->setRandomOrder (! (playMode.isString() && playMode.toString() == "roundrobin"));

    result.add (info);

    const auto* extension = info.compressed ? ".zpk" : ".wav";
    std::vector<std::pair<const std::uint8_t*, std::uint64_t>> found;

    const auto addIfPresent = [&] (const juce::String& name)
    {
        unsigned size = 0;

        if (const auto* bytes = getSampleData (name.toRawUTF8(), &size))
        {
            found.emplace_back (bytes, size);
            return true;
        }

        return false;
    };

    if (keyset.hasProperty ("samples"))
    {
        if (const auto* names = keyset["samples"].getArray())
            for (const auto& name : *names)
                if (name.isString())
                    addIfPresent (name.toString() + extension);
    }
    else
    {
        // Stops at the first gap; an archive holds fewer entries than the loop could ever count to.
        for (int number = 1; number < std::numeric_limits<int>::max(); ++number)
            if (! addIfPresent (numberedName (info.path, number, extension)))
                break;
    }

    loadedSamples.insert (loadedSamples.end(), found.begin(), found.end());

    const auto n = (int) found.size();

    if (n == 0)
        return;

    // Single precision throughout, in this order: 1/n, then k/n and overlap/n, then their sum or difference.
    const auto perLayer = 1.0f / (float) n;
    const auto overlapShare = info.overlap * perLayer;

    for (int k = 1; k <= n; ++k)
    {
        const auto position = (float) k * perLayer;
        const auto lowest = (int) (juce::jmax (0.0f, position - overlapShare) * 127.0f);
        const auto highest = (int) (juce::jmin (1.0f, position + overlapShare) * 127.0f);
        const auto& entry = found[(size_t) (k - 1)];

        const auto* sample = info.compressed ? banks.addCompressedSample (entry.first, (std::size_t) entry.second)
                                             : banks.addWavSample (entry.first, (std::size_t) entry.second);

        // A refused sample (see SampleData) never reaches a bank.
        banks.mapSampleToVelocities (sample, sound, lowest, highest);
    }
}

void InstrumentBuilder::reset()
{
    loadedSamples.clear();
    banks.resetKeyDefaults();
    banks.clearBanks();

    // Only now: the banks' samples pointed into the archive block.
    reader.unload();
}

const std::uint8_t* InstrumentBuilder::getSampleData (const char* name, unsigned* size) const noexcept
{
    return reader.getEntry (name, size);
}

void* InstrumentBuilder::loadFile (const char* path, unsigned* size)
{
    return ZTFileDataProvider().loadFile (path, size);
}
