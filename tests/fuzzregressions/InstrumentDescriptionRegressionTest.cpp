// Descriptions found by fuzzing the instrument builder. The framework's JSON parser gathers the digits of a
// number's integer part in a 64-bit integer and those of an exponent in an int, both without an overflow
// check, and recurses once per nesting level: such descriptions are undefined behaviour or overflow the
// stack, so the builder must refuse them before parsing.
#include "processor/InstrumentBuilder.h"
#include "processor/SamplerEngine.h"
#include "support/TemporaryDataFolder.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

namespace
{
// Packs the text as the archive's only entry, writes the archive to disk because the builder takes
// a path, and builds it with a new engine. A refused description comes back as an empty array, so
// the tests compare only the array's size. The engine and the builder end with the call.
juce::Array<KeysetInfo> buildFromDescription (const TemporaryDataFolder& data, const juce::String& description)
{
    ZTArchiveWriter writer;
    EXPECT_TRUE (writer.addEntry ("instrument.json", description.toRawUTF8(), description.getNumBytesAsUTF8()));
    const auto archive = data.writeFile ("appdata/TambrixInstrument.zta", writer.toMemoryBlock());

    SamplerEngine engine;
    InstrumentBuilder builder (engine.getSounds());
    return builder.build (archive.getFullPathName(), "instrument");
}

/** Builds on a thread with a 1 MB stack, the size of a Windows host's main thread, where scans happen. */
int numKeysetsBuiltOnSmallStack (const TemporaryDataFolder& data, const juce::String& description)
{
    struct BuildThread final : juce::Thread
    {
        BuildThread (const TemporaryDataFolder& d, const juce::String& text)
            : juce::Thread ("instrument build", 1 << 20), data (d), description (text)
        {
        }

        void run() override { numKeysets = buildFromDescription (data, description).size(); }

        // A reference is enough: the folder belongs to the caller, and numKeysetsBuiltOnSmallStack
        // waits for the thread before it returns.
        const TemporaryDataFolder& data;
        juce::String description;
        // Stays -1 until the build has finished, so a run that never completed matches neither a
        // refusal (0) nor a built keyset (1).
        int numKeysets = -1;
    };

    BuildThread thread (data, description);
    EXPECT_TRUE (thread.startThread());
    // Acts as a join of up to 60 seconds: run() never looks at the exit request, so the build
    // completes, and numKeysets is read only after the thread has ended.
    EXPECT_TRUE (thread.stopThread (60000));
    return thread.numKeysets;
}

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}
} // namespace

TEST (InstrumentDescriptionRegressionTest, NumbersTooLongForTheParserRefuseTheDescription)
{
    struct Case
    {
        const char* description;
        int numKeysets;
        const char* why;
    };

    // The value decides, not only the digit count. A signed 64-bit integer ends at
    // 9223372036854775807, so the 19 digits of 1000000000000000000 fit while those of
    // 9999999999999999999 do not. An exponent of 99999999999 is far above an int's 2147483647.
    const Case cases[] = {
        { R"({"keysets":[{"midi_key":55555555555555555555}]})", 0, "a 20-digit integer overflows 64 bits" },
        { R"({"keysets":[{"midi_key":-9999999999999999999}]})", 0, "a negative 19-digit integer overflows too" },
        { R"({"keysets":[{"midi_key":1,"overlap":1.5e99999999999}]})", 0, "an 11-digit exponent overflows an int" },
        { R"({"keysets":[{"midi_key":1,"overlap":2E-99999999999}]})", 0, "so does a negative one" },
        { R"({"keysets":[{"midi_key":3,"overlap":0.12345678901234567890123,"title":"99999999999999999999"},
                         {"midi_key":4,"overlap":1e-7,"path":"s04_1234567890123456789012"}]})",
          2,
          "long fractions and digits inside texts are harmless and keep the description" },
        { R"({"keysets":[{"midi_key":5,"overlap":1000000000000000000}]})", 1, "19 digits below the limit parse" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Every case writes the same archive name, so each gets a folder of its own.
        const TemporaryDataFolder data;
        EXPECT_EQ (buildFromDescription (data, c.description).size(), c.numKeysets);
    }
}

TEST (InstrumentDescriptionRegressionTest, DeeplyNestedDescriptionsAreRefusedBeforeParsing)
{
    struct Case
    {
        juce::String description;
        int numKeysets;
        const char* why;
    };

    const auto keyset = juce::String (R"({"midi_key":2})");
    // The open lists are malformed JSON anyway, so that case mainly shows that the build survives.
    // The closed objects are well formed and sit beside a valid keyset, so their 0 can only come
    // from the depth. The last case would fail if brackets were counted without regard to quotes.
    const Case cases[] = {
        { R"({"keysets":)" + repeated ("[", 100000), 0, "a hundred thousand open lists overflowed the parser's stack" },
        { R"({"keysets":[)" + keyset + R"(],"x":)" + repeated ("{\"a\":", 50000) + "1" + repeated ("}", 50000) + "}",
          0,
          "closed objects nested as deep, beside valid keysets, are refused too" },
        { R"({"keysets":[)" + keyset + R"(],"x":)" + repeated ("[", 60) + repeated ("]", 60) + "}",
          1,
          "sixty levels are far more than the description needs and still parse" },
        { R"({"keysets":[)" + keyset + R"(],"title":")" + repeated ("[", 100000) + "\"}",
          1,
          "brackets inside a text do not nest" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const TemporaryDataFolder data;
        EXPECT_EQ (numKeysetsBuiltOnSmallStack (data, c.description), c.numKeysets);
    }
}
