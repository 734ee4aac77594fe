/*
 * Defines the toggle look's destructor and forwards toggle drawing, with its highlight and press
 * flags, to the delegate.
 */
#include "moduleeditor/editor/ToggleLAF.h"

namespace Tessavon::FxRack
{
ToggleLAF::~ToggleLAF() = default;

void ToggleLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    getDelegate().drawToggleButton (g, button, highlighted, down);
}
} // namespace Tessavon::FxRack
