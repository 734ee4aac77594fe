#pragma once

#include "widgets/ThreadSafeButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Tessavon::FxRack
{
class CppOversamplingSwitcher;
class FxModuleProcessor;
class ModuleEnableOversamplingParameter;

/** The chip icon in a module's editor that switches the module's oversampling on and off (its
    "enable_oversampling", inside one gesture) and, on a right click, chooses the anti-aliasing
    filter of the node's switcher. The icon is drawn from the parameter's state.

    Message thread, except parameterValueChanged, which may arrive on any thread and reaches the
    button only through a posted call that does nothing once the button is gone. The owning editor
    destroys the button before the node. */
class OversamplingEnabledButton : public QZ::ThreadSafeButton, public juce::AudioProcessorParameter::Listener
{
public:
    explicit OversamplingEnabledButton (FxModuleProcessor& node);
    ~OversamplingEnabledButton() override;

    /** A right click opens the filter menu; any other press toggles the button. */
    void mouseDown (const juce::MouseEvent& event) override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** The menu of the filter types, the current one ticked. */
    juce::PopupMenu createFilterMenu() const;

    /** What the menu's choice does: 1 polyphase IIR, 2 linear-phase FIR, 0 (dismissed) nothing;
        nothing either once the button is gone. */
    static void filterMenuItemChosen (const juce::WeakReference<OversamplingEnabledButton>& button, int result);

    static constexpr int polyphaseItemId = 1;
    static constexpr int linearPhaseItemId = 2;

private:
    CppOversamplingSwitcher* getSwitcher() const;
    const juce::Drawable* getCurrentImage() const;

    std::unique_ptr<juce::Drawable> offImage, onImage;
    FxModuleProcessor* const node;
    ModuleEnableOversamplingParameter* const enableParameter;
    juce::WeakReference<OversamplingEnabledButton> selfReference;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OversamplingEnabledButton)
    JUCE_DECLARE_NON_COPYABLE (OversamplingEnabledButton)
};
} // namespace Tessavon::FxRack
