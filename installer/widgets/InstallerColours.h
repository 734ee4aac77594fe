#pragma once

#include <juce_graphics/juce_graphics.h>

// The installer's colours.
namespace InstallerColours
{
inline const juce::Colour accent{0xff0b53f6};
inline const juce::Colour text{0xfffdfefe};
inline const juce::Colour disabledMark{0xffd3d3d3};
inline const juce::Colour logFrame{0xff4c586e};
inline const juce::Colour logText{0x80ffffff};

/** Destination paths and the OpenGL notes of the welcome page. */
inline const juce::Colour note{0xddb4b5b5};

/** The uninstall page's texts. */
inline const juce::Colour uninstallText = juce::Colour (0xff808080).brighter (0.4f);
} // namespace InstallerColours
