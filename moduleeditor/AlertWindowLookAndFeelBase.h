#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** The look-and-feel base of the editors: alert windows and their buttons drawn in the product's
    style. For now it draws as juce::LookAndFeel_V4 does, with alert buttons 25 pixels high.
    Message thread only. */
class AlertWindowLookAndFeelBase : public juce::LookAndFeel_V4
{
public:
    AlertWindowLookAndFeelBase() = default;
    ~AlertWindowLookAndFeelBase() override = default;

    int getAlertWindowButtonHeight() override;

    /** The component whose scale alert windows without an associated component take; may be unset. */
    juce::WeakReference<juce::Component> alertScaleComponent;

private:
    JUCE_DECLARE_NON_COPYABLE (AlertWindowLookAndFeelBase)
};
} // namespace Tessavon::FxRack
