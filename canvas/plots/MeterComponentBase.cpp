#include "canvas/plots/MeterComponentBase.h"

namespace Tessavon::Pellomir
{
MeterComponentBase::MeterComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : PlotComponentBase (builderToUse, std::move (node))
{
}
} // namespace Tessavon::Pellomir
