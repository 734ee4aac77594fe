#pragma once

// Stands in for JUCE 8's juce::Typeface::createSystemTypefaceFor (Span<const std::byte>), which
// answers null for bytes that hold no font. JUCE 7.0.5's version on Linux never answers null and
// dereferences a null face when FreeType loads nothing from the bytes.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace compat
{
/** A typeface made from font file bytes, or null when they hold no face that FreeType can load.
    May be called from any thread; calls are serialised. */
juce::Typeface::Ptr createTypefaceFromData (const void* data, size_t numBytes);
} // namespace compat
