#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
/** The look of the application's window frame, whose background image runs under the title bar.
    The application fills its members before it makes the window. Message thread. */
class SeamlessTitlebarLAF : public juce::LookAndFeel_V4
{
public:
    juce::Image backgroundImage;
    int titleBarHeight = 30;

    /** The close button's drawings: [0] normal, [1] with the mouse over it. */
    std::unique_ptr<juce::Drawable> titleButtonDrawables[2];
};
} // namespace QZ
