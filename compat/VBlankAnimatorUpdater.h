#pragma once

// Stands in for JUCE 8's juce::VBlankAnimatorUpdater (juce_animation/animation/
// juce_VBlankAnimatorUpdater.h).

#include "compat/AnimatorUpdater.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace compat
{
/** An updater that advances its animators on every vertical blank of the component's display, to
    the animation clock's time. The blanks arrive only while the component is on the desktop (on
    Linux JUCE derives them from a timer of the window); tests call update directly. The component
    must outlive the updater. Message thread only. */
class VBlankAnimatorUpdater : public AnimatorUpdater
{
public:
    explicit VBlankAnimatorUpdater (juce::Component* component);

private:
    juce::VBlankAttachment vBlank;
};
} // namespace compat
