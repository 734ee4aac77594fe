/*
 * Holds the download platform names, built once on the first call and shared by later calls.
 */
#include "common/ProductVocabulary.h"

namespace Tessavon::ProductTexts
{
const juce::StringArray& downloadPlatformNames()
{
    static const juce::StringArray names{"Mac", "Windows", "BuildPreset"};
    return names;
}
} // namespace Tessavon::ProductTexts
