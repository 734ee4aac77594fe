#pragma once

#include "common/SilentProcessor.h"

namespace KestraTest
{
/** An audio processor that does nothing: fakes derive from it and override only what they use. */
using StubProcessor = Tessavon::SilentProcessor;
} // namespace KestraTest
