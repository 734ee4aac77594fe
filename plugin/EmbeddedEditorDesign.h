#pragma once

#include <cstddef>

// The editor's design state tree, generated at build time from plugin/data/editor-face.json.
namespace Tessavon::EmbeddedData
{
/** The tree "CanvasState" in JUCE's binary value-tree format, its fonts zipped in "Assets". */
extern const unsigned char editorDesign[];

/** The number of bytes. */
extern const std::size_t editorDesignSize;

/** The design's "RevealedProperties", so that a plug-in instance knows them without parsing it. */
extern const char* const editorRevealedProperties;
} // namespace Tessavon::EmbeddedData
