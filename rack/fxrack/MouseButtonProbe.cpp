#include "rack/fxrack/MouseButtonProbe.h"

// JUCE's X11 window system, whose display tells whether there is one; this file is compiled on its
// own, as the X11 headers it brings in define names that clash with other sources.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
bool MouseButtonProbe::isAnyButtonDown()
{
#if JUCE_LINUX || JUCE_BSD
    // The same test as the Desktop's displays make: without an open display they are empty, and
    // the realtime query would dereference the missing display.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return false;
#else
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;
#endif

    return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}
} // namespace Tessavon::FxRack
