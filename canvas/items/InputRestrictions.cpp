/*
 * Limits what may be typed into a parameter's value editor. The allowed characters are fixed once,
 * in the constructor, from the range and the discreteness; each later insertion is reduced to
 * those characters.
 */
#include "canvas/items/InputRestrictions.h"

namespace Tessavon::Pellomir
{
InputRestrictions::InputRestrictions (float minimumValue, float maximumValue, bool discrete)
    : minimum (minimumValue)
    , maximum (maximumValue)
    , isDiscrete (discrete)
    , allowedCharacters (juce::String ("0123456789") + (minimum < 0.0f ? "-" : "") + (isDiscrete ? "" : "."))
{
}

juce::String InputRestrictions::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    return newInput.retainCharacters (allowedCharacters);
}
} // namespace Tessavon::Pellomir
