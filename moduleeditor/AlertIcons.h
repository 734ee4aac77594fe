#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::FxRack
{
/** The alert windows' question and warning pictures, parsed once from the embedded drawings.
    Held through juce::SharedResourcePointer, so they are freed while JUCE still runs. A picture
    that did not parse is null and is drawn by hand instead. Message thread. */
class AlertIcons
{
public:
    AlertIcons();

    std::unique_ptr<juce::Drawable> question;
    std::unique_ptr<juce::Drawable> warning;

private:
    JUCE_DECLARE_NON_COPYABLE (AlertIcons)
};
} // namespace Tessavon::FxRack
