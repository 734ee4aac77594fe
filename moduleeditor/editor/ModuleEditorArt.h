#pragma once

#include "widgets/DynamicSvg.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::FxRack::ModuleEditorArt
{
/** A new drawable parsed from the module editor's embedded drawing of that name ("DiceDark_svg"),
    or null when there is none. Each caller owns what it gets. Message thread. */
std::unique_ptr<juce::Drawable> create (const char* name);

/** A recolourable drawable of the embedded drawing of that name, its every dynamic colour set
    to `colour`; null when there is no such drawing. Message thread. */
std::unique_ptr<DynamicSvg> createRecolourable (const char* name, juce::Colour colour);

/** The width of the drawing's view box divided by its height; 0 when unknown. */
float getAspectRatio (const juce::Drawable& drawable);
} // namespace Tessavon::FxRack::ModuleEditorArt
