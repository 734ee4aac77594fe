#include "canvas/items/ListButtonComponentBase.h"

namespace Tessavon::Pellomir
{
ListButtonComponentBase::ListButtonComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    expectedParameterKind = listKind;
}
} // namespace Tessavon::Pellomir
