#include "canvas/plots/PlotComponentBase.h"

namespace Tessavon::Pellomir
{
PlotComponentBase::PlotComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
}
} // namespace Tessavon::Pellomir
