/*
 * Keeps the key button of a side-chain overlay in step with the module's side-chain input and its
 * enable switch. The overlay listens to the input and to the enable button. updateToggleButton
 * works out the lit state; it runs at once on the message thread and is posted there through a
 * weak reference from other threads. While the rack's front is preparing, the update waits on a 50
 * ms timer that stops when preparation ends and then updates once.
 */
#include "moduleeditor/editor/SidechainInputOverlay.h"

#include "moduleeditor/editor/ModuleEditorArt.h"
#include "modules/host/node/FxModuleProcessor.h"

namespace Tessavon::FxRack
{
// The off drawings come first, then the on drawings, each as normal, over and down.
SidechainInputOverlay::SidechainToggleLAF::SidechainToggleLAF()
    : DrawableButtonLAF (nullptr, ModuleEditorArt::create ("KeyOffNormal_svg"),
                         ModuleEditorArt::create ("KeyOffOver_svg"), ModuleEditorArt::create ("KeyOffDown_svg"),
                         nullptr, ModuleEditorArt::create ("KeyOnNormal_svg"),
                         ModuleEditorArt::create ("KeyOnOver_svg"), ModuleEditorArt::create ("KeyOnDown_svg"))
{
}

SidechainInputOverlay::SidechainToggleLAF::~SidechainToggleLAF() = default;

//==============================================================================
SidechainInputOverlay::SidechainInputOverlay (FxModuleProcessor& node, FxModuleEditor& owner)
    : FxModuleEditorOverlay (owner, true)
    , moduleProcessor (node)
    , selector (node, owner)
{
    // Added but not made visible.
    addChildComponent (selector);

    if (auto* input = node.getSidechainInput())
        input->addListener (this);

    if (selector.enableButton != nullptr)
        selector.enableButton->addListener (this);

    // The overlay owns this look and feel; the button only points to it.
    toggleButtonLookAndFeel = std::make_unique<SidechainToggleLAF>();
    toggleButton.setLookAndFeel (toggleButtonLookAndFeel.get());
    toggleButton.setTooltip ("Show Sidechain Input Selector");
    toggleButton.setName ("Sidechain Input Selector");

    // Updated now and once more from the posted call, after construction has returned; the weak
    // reference drops that call if the overlay is gone by then.
    updateToggleButton();

    juce::MessageManager::callAsync (
        [self = juce::WeakReference<FxModuleEditorOverlay> (this)]
        {
            if (self != nullptr)
                self->updateToggleButton();
        });
}

SidechainInputOverlay::~SidechainInputOverlay()
{
    // Stopped first, so no timer callback runs once the overlay's members start going.
    stopTimer();

    // Removes itself only when the selector's reference to the input still yields one.
    if (auto* input = selector.sidechainInput.get())
        input->removeListener (this);

    if (selector.enableButton != nullptr)
        selector.enableButton->removeListener (this);

    // Clearing the master reference makes any posted update find a null weak reference.
    masterReference.clear();
}

void SidechainInputOverlay::resized()
{
    FxModuleEditorOverlay::resized();
    selector.setBounds (getControlArea());
}

void SidechainInputOverlay::updateToggleButton()
{
    // While the front prepares, the key is left as it is and checked again every 50 ms.
    if (SidechainInputSelector::isFrontPreparing (moduleProcessor))
    {
        startTimer (50);
        return;
    }

    auto* input = selector.sidechainInput.get();

    if (input == nullptr)
        return;

    // Dark while the input's map is busy elsewhere: the lookup never waits.
    const auto* source = input->getSelectedSourceIfAvailable();
    // A selection counts only when its entry has a non-null source id.
    auto active = source != nullptr && !source->getSourceId().isNull();

    // With a switch both must hold: a selected source with the switch off stays dark.
    if (active && selector.enableButton != nullptr)
        active = selector.enableButton->getToggleState();

    toggleButton.setToggleState (active, juce::dontSendNotification);
}

void SidechainInputOverlay::timerCallback()
{
    // Keeps the timer running for as long as preparation lasts.
    if (SidechainInputSelector::isFrontPreparing (moduleProcessor))
        return;

    // Stopped before updating, because updateToggleButton starts the timer again if preparation
    // has begun once more.
    stopTimer();
    updateToggleButton();
}

void SidechainInputOverlay::selectedSourceChanged (const SidechainSourceEntry&)
{
    updateToggleButtonOnMessageThread();
}

void SidechainInputOverlay::sourcesChanged (const SidechainSourceMap&)
{
    updateToggleButtonOnMessageThread();
}

void SidechainInputOverlay::updateToggleButtonOnMessageThread()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateToggleButton();
        return;
    }

    juce::MessageManager::callAsync (
        [self = juce::WeakReference<FxModuleEditorOverlay> (this)]
        {
            if (self != nullptr)
                self->updateToggleButton();
        });
}
} // namespace Tessavon::FxRack
