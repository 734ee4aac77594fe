#include "canvas/plots/PresetMenuButtonBase.h"

namespace Tessavon::Pellomir
{
PresetMenuButtonBase::PresetMenuButtonBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
}
} // namespace Tessavon::Pellomir
