#pragma once

#include "common/SilentProcessor.h"
#include "modules/host/node/RackContext.h"
#include "parameters/DetachedMacroRack.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::CreatorRack
{
/** The processor that owns what the generator builds outside the module nodes (macros, row
    parameters): it never processes audio. */
using ToolProcessor = Tessavon::SilentProcessor;

/** The rack as the rack-wide oversampling parameter sees it: no rows, never prepared. */
class ToolRack : public FxRack::RackContext
{
public:
    juce::Array<FxRack::RackRowContext*> getRows() const override { return {}; }
    void addListener (Listener*) override {}
    void removeListener (Listener*) override {}
    bool isRestoringState() const override { return false; }
    bool isPrepared() const override { return false; }
    void markCurrentPresetModified() override {}
};
} // namespace Tessavon::CreatorRack
