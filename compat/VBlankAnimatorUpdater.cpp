/*
 * Hooks a vertical-blank attachment of the component to update on each blank.
 */
#include "compat/VBlankAnimatorUpdater.h"

namespace compat
{
VBlankAnimatorUpdater::VBlankAnimatorUpdater (juce::Component* component)
    : vBlank (component, [this] { update(); })
{
}
} // namespace compat
