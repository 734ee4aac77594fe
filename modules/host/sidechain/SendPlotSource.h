#pragma once

#include "canvas/state/QuenbryPlotSource.h"

namespace Tessavon::FxRack
{
/** The level plot source of a send: the send's two channels, published in the rack's design
    state under the send's identity. */
class SendPlotSource : public Pellomir::QuenbryPlotSource
{
};
} // namespace Tessavon::FxRack
