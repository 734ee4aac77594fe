#pragma once

#include "common/Product.h"
#include "plugin/Wrapper.h"
#include "presets/Presets.h"

namespace Tessavon
{
namespace FxRack
{
class Processor;
}

/** The plug-in's processor: the rack front over the product compiled into the plug-in. It starts
    every instance from the embedded creator rack, resets the macros the rack hands to the host,
    and adds to the host's state the canvas values the design reveals and an outline of the rack's
    rows and modules.

    Threads: as the front. Construction and destruction belong to the message thread;
    `createOnMessageThread` builds one there from any thread. */
class HaldrinProcessor : public Garrowin::Product, public FxRack::Wrapper, public ZibPresetMenu::Presets::Listener
{
public:
    HaldrinProcessor();
    ~HaldrinProcessor() override;

    /** Builds a processor on the message thread, waiting for it when called from another
        thread, so that it is complete (its host parameters final) when this returns. Builds it
        here when there is no message thread to run it. */
    static std::unique_ptr<HaldrinProcessor> createOnMessageThread();

    /** "Input" and "Output", stereo, and a stereo "Sidechain" input when the product uses one. */
    static BusesProperties makeBuses (const Garrowin::Product& product);

    //==============================================================================
    /** The editor that the installed HaldrinEditorFactory makes; null without a rack or factory. */
    juce::AudioProcessorEditor* createEditor() override;

    juce::ValueTree getStateTree() override;
    void setStateTree (const juce::ValueTree& tree) override;

    /** Also refuses a tree whose revealed design values are over the caps of StateCaps (their
        number, the parts of a key). */
    bool acceptsStateTree (const juce::ValueTree& tree) const override;

    /** Filters the modules' parts of the rack outline in a preset about to be written: in the
        first "haldrinInternals" found depth first, "FxNode" j of "RackNode" i goes through the
        filter of module j of the rack's node i. Positions the rack does not have are left as
        they are. Message thread. */
    void onBeforePresetSave (const juce::File& file, juce::ValueTree& presetTree) override;

    /** The rack this front owns. */
    FxRack::Processor* getFxRack() const;

private:
    static Settings makeSettings (const Garrowin::Product& product);
    void loadStartingState();
    void resetMacros();

    JUCE_DECLARE_WEAK_REFERENCEABLE (HaldrinProcessor)
    JUCE_DECLARE_NON_COPYABLE (HaldrinProcessor)
};
} // namespace Tessavon
