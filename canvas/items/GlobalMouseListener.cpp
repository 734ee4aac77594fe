/*
 * Registers the listener with the desktop on construction and removes it on destruction, tying
 * global mouse events to the object's lifetime.
 */
#include "canvas/items/GlobalMouseListener.h"

namespace Tessavon::Pellomir::Tools
{
GlobalMouseListener::GlobalMouseListener()
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

GlobalMouseListener::~GlobalMouseListener()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}
} // namespace Tessavon::Pellomir::Tools
