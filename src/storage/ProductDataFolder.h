#pragma once

#include <juce_core/juce_core.h>

/** The product's data folder: the folder named productName inside "Zeltram" of the platform's common
    application-data folder (/opt/Zeltram/Tambrix on Linux). Neither tested for existence nor created.

    While a test has set an override with setProductDataFolderOverrideForTesting, that folder is returned
    instead, whatever productName says. Callable from any non-audio thread.
*/
juce::File getProductDataFolder (const juce::String& productName);

/** The existing file or folder at relativePath ("/" between steps) below the product data folder, or an
    empty juce::File when the data folder, any step on the way or the target is missing.

    An empty path gives the data folder itself. Steps that would leave the data folder (".." or a step
    starting with "~", which the framework treats as a home folder) give an empty juce::File.
*/
juce::File findDataFile (const juce::String& productName, const juce::String& relativePath);

/** Test-only: makes getProductDataFolder return folder for every product name until cleared.
    Tests use this so they never touch the real data folder; the product never calls it.
*/
void setProductDataFolderOverrideForTesting (const juce::File& folder);

/** Test-only: undoes setProductDataFolderOverrideForTesting. */
void clearProductDataFolderOverrideForTesting();

/** True when a step of a relative path stays inside its parent: not "..", not starting with "~" and not
    absolute. Empty and "." steps name the parent itself and are accepted.
*/
bool isContainedPathStep (const juce::String& step);
