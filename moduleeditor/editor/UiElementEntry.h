#pragma once

#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tessavon::FxRack
{
/** One widget of a module editor with a copy of its element's description, as the layout reads it. */
struct UiElementEntry
{
    juce::Component* component = nullptr;
    ModuleUiElementInfo info;
};
} // namespace Tessavon::FxRack
