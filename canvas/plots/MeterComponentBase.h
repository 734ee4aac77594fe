#pragma once

#include "canvas/plots/PlotComponentBase.h"

namespace Tessavon::Pellomir
{
/** The base of the meter items. Message thread only. */
class MeterComponentBase : public PlotComponentBase
{
public:
    MeterComponentBase (CanvasBuilder& builder, juce::ValueTree node);
};
} // namespace Tessavon::Pellomir
