#pragma once

#include "modules/dsp/EqKitShelfProcessor.h"

namespace Tessavon::CppFx::EqLowShelf
{
/** A low-shelf biquad on channels 0 and 1 whose shelf type picks one of three gain/Q pairs;
    frequency, gain and Q glide to new values. */
class Processor final : public EqKit::ShelfProcessor
{
public:
    Processor();
};

/** Creates a module in its start state, with its description; the caller owns it. */
CppModuleProcessor* create();
} // namespace Tessavon::CppFx::EqLowShelf
