#pragma once

#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/FxModuleEditorOverlay.h"
#include "moduleeditor/editor/SidechainInputSelector.h"

namespace Tessavon::FxRack
{
/** The overlay of a module with a side-chain: hidden behind a key button at the top of the
    editor's meter column, which shows the cover, the caption "Sidechain" and the source selector
    when pressed and hides them when pressed again. The key lights up while the side-chain is
    active, that is while a source is selected and the module's side-chain switch (when it has
    one) is on; it is dark while the side-chain input is busy elsewhere.

    Threads: the side-chain input may tell the overlay of a change on the thread that restores a
    state; the key is then updated on the message thread, through a weak reference. While the
    plug-in front prepares the key is left alone and updated every 50 ms until the preparation
    has ended. Everything else runs on the message thread. */
class SidechainInputOverlay : public FxModuleEditorOverlay, public SidechainInput::Listener, private juce::Timer
{
public:
    /** The key drawings: a grey key, outlined under the mouse and filled while pressed; green
        with a dot when on. */
    class SidechainToggleLAF : public DrawableButtonLAF
    {
    public:
        SidechainToggleLAF();
        ~SidechainToggleLAF() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainToggleLAF)
    };

    SidechainInputOverlay (FxModuleProcessor& node, FxModuleEditor& editor);
    ~SidechainInputOverlay() override;

    void resized() override;

    /** Lit while the side-chain is active. */
    void updateToggleButton() override;
    juce::String getOverlayText() const override { return "Sidechain"; }

    void selectedSourceChanged (const SidechainSourceEntry& selection) override;
    void sourcesChanged (const SidechainSourceMap& sources) override;

    FxModuleProcessor& moduleProcessor;
    SidechainInputSelector selector;

private:
    void timerCallback() override;

    /** At once on the message thread, else posted there. */
    void updateToggleButtonOnMessageThread();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainInputOverlay)
};
} // namespace Tessavon::FxRack
