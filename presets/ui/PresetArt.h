#pragma once

#include "common/EmbeddedSvg.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ZibPresetMenu
{
namespace PresetArt
{
/** The preset bar's skins, named as the canvas items ask for them ("SaveNormal_svg", ...). */
extern const Tessavon::EmbeddedSvgTable skins;

/** The icons of the undo and redo arrows and of the preset browser. */
extern const Tessavon::EmbeddedSvgTable icons;

/** Builds a drawable from the embedded SVG of that name in either table; null when there is none. */
std::unique_ptr<juce::Drawable> createDrawable (const char* name);
} // namespace PresetArt

/** The bytes of the preset skin of that name, with their count in `size`; null and size 0 for
    a null or empty name or one that is not a skin. Names are compared exactly. */
const char* getNamedResource (const char* name, int& size);
} // namespace ZibPresetMenu
