#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The item of type "InOutGainLinkButton": a button item whose toggle is the input/output gain
    link ("extern:inoutgain:linked"): a click links or unlinks the gain macros, and a link made
    elsewhere (a restored state, the gain manager) switches the button. Message thread only. */
class InOutGainLinkButtonComponent : public ButtonComponentBase
{
public:
    InOutGainLinkButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~InOutGainLinkButtonComponent() override;

    /** The link is no parameter binding: a refresh of the bindings leaves the button as it is. */
    void processorChanged (const juce::AudioProcessor::ChangeDetails&) override {}
};
} // namespace Tessavon::Pellomir
