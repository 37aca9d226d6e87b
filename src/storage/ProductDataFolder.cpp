/*
 * Resolves relative paths below the product data folder one step at a time. Each step is checked
 * for containment before it is joined and for existence afterwards, and the first failure ends the
 * search with an empty file. A process-wide override, guarded by a mutex, can replace the base
 * folder.
 */
#include "storage/ProductDataFolder.h"

#include <mutex>

namespace
{
struct DataFolderOverride
{
    std::mutex lock;
    juce::File folder;
    bool isSet = false;
};

DataFolderOverride& getDataFolderOverride()
{
    static DataFolderOverride instance;
    return instance;
}
} // namespace

juce::File getProductDataFolder (const juce::String& productName)
{
    {
        auto& o = getDataFolderOverride();
        const std::lock_guard<std::mutex> guard (o.lock);

        // The copy is made while the lock is held. The separate flag lets even an empty folder
        // count as an override.
        if (o.isSet)
            return o.folder;
    }

    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Zeltram")
        .getChildFile (productName);
}

bool isContainedPathStep (const juce::String& step)
{
    if (step == ".." || step.startsWithChar ('~') || juce::File::isAbsolutePath (step))
        return false;

    // Absolute on one platform or the other: the framework only knows its own platform's forms.
    if (step.startsWithChar ('/') || step.startsWithChar ('\\') || step.containsChar (':'))
        return false;

    // A backslash is an ordinary character here but a separator on Windows, where "..\x" would climb out.
    juce::StringArray parts;
    // Splitting on both separators refuses "a\..\b" but accepts a name such as "a..b".
    parts.addTokens (step, "\\/", "");
    return ! parts.contains ("..");
}

juce::File findDataFile (const juce::String& productName, const juce::String& relativePath)
{
    const auto base = getProductDataFolder (productName);

    if (base.getFullPathName().isEmpty() || ! base.exists())
        return {};

    juce::StringArray steps;
    steps.addTokens (relativePath, "/", "");

    auto current = base;

    for (const auto& step : steps)
    {
        // This must come before getChildFile, which resolves ".." and lets an absolute path
        // replace the base.
        if (! isContainedPathStep (step))
            return {};

        current = current.getChildFile (step);

        if (current.getFullPathName().isEmpty() || ! current.exists())
            return {};
    }

    return current;
}

void setProductDataFolderOverrideForTesting (const juce::File& folder)
{
    auto& o = getDataFolderOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.folder = folder;
    o.isSet = true;
}

void clearProductDataFolderOverrideForTesting()
{
    auto& o = getDataFolderOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.folder = juce::File();
    o.isSet = false;
}
