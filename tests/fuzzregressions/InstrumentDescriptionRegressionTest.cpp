// Descriptions found by fuzzing the instrument builder. The framework's JSON parser gathers the digits of a
// number's integer part in a 64-bit integer and those of an exponent in an int, both without an overflow
// check: such numbers are undefined behaviour, so the builder must refuse the description before parsing.
#include "processor/InstrumentBuilder.h"
#include "support/TemporaryDataFolder.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<KeysetInfo> buildFromDescription (const TemporaryDataFolder& data, const char* description)
{
    ZTArchiveWriter writer;
    EXPECT_TRUE (writer.addEntry ("instrument.json", description, std::strlen (description)));
    const auto archive = data.writeFile ("appdata/TambrixInstrument.zta", writer.toMemoryBlock());

    SamplerEngine engine;
    InstrumentBuilder builder (engine);
    return builder.build (archive.getFullPathName(), "instrument");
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
        const TemporaryDataFolder data;
        EXPECT_EQ (buildFromDescription (data, c.description).size(), c.numKeysets);
    }
}
