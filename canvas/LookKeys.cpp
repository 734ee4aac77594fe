/*
 * Keeps the look keys in a function-local static vector built on the first call. C++ makes that
 * initialisation thread-safe, and every call returns the same reference.
 */
#include "canvas/LookKeys.h"

#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
const std::vector<juce::Identifier>& getLookKeys()
{
    namespace Ids = DesignIds;

    static const std::vector<juce::Identifier> keys{
        Ids::backgroundAlpha, Ids::backgroundColor, Ids::backgroundGradient, Ids::border,      Ids::borderColor,
        Ids::caption,         Ids::captionColor,    Ids::captionPlacement,   Ids::captionSize, Ids::imagePlacement,
        Ids::margin,          Ids::padding,         Ids::paddingX,           Ids::paddingY,    Ids::radius,
        Ids::tabCaption,      Ids::tabColor};

    return keys;
}
} // namespace Tessavon::Pellomir
