#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Tessavon::Fuzz
{
/** Inputs of the design asset targets: pictures and drawings as designs hold them, and the ones
    that once crashed or stalled their decoding, built here so that they stay readable. */
class DesignAssetInputs
{
public:
    /** A PNG and a JPEG as JUCE writes them, and GIFs (one interlaced after a graphic control block). */
    static std::vector<juce::MemoryBlock> pictures();

    /** Three built-in drawings, and drawings with embedded PNG, JPEG and GIF pictures, gradients,
        clip paths, uses, text, transforms and dashed strokes. */
    static std::vector<juce::MemoryBlock> drawings();

    /** Cut-off PNGs and JPEGs (libpng and libjpeg errors JUCE's readers did not survive), and GIFs
        that took JUCE's reader out of its tables: a minimum code size of 12, an image of zero
        width, data that ends early, a code beyond the table. */
    static std::vector<juce::MemoryBlock> damagedPictures();

    /** Drawings that embed the damaged pictures, another drawing or a damaged GIF, and drawings
        that took gigabytes or minutes: dashes of 1e-30, 50,000 elements, 20,000 arcs of radius
        1e30. */
    static std::vector<juce::MemoryBlock> damagedDrawings();

    /** Design state blocks as the canvas writes them: a design of a few items with its pictures
        and drawings zipped in. */
    static std::vector<juce::MemoryBlock> designStates();

    /** Design state blocks that carry the damaged pictures and drawings. */
    static std::vector<juce::MemoryBlock> damagedDesignStates();

    /** A design whose text items have `count` properties named by texts of 44,267 characters
        that differ only at their ends: JUCE's pool of names compared each in full many times. */
    static juce::MemoryBlock longNamedDesignState (int count);
};
} // namespace Tessavon::Fuzz
