#pragma once

#include "canvas/builtin/BuiltInResources.h"
#include "canvas/state/CanvasState.h"
#include "support/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestraTest
{
/** A processor front for canvas states. */
struct CanvasTestProcessor : public StubProcessor
{
    const juce::String getName() const override { return "canvas"; }
};

/** The bytes of a text. */
inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** An SVG document of the given view box holding the body. */
inline juce::MemoryBlock svgBytes (const juce::String& width, const juce::String& height, const juce::String& body)
{
    return bytesOf ("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "viewBox=\"0 0 "
                    + width + " " + height + "\">" + body + "</svg>");
}

/** A filled rectangle spanning the box. */
inline juce::MemoryBlock rectangleSvg (int width, int height, const juce::String& style = "fill:#336699")
{
    return svgBytes (juce::String (width), juce::String (height),
                     "<rect width=\"" + juce::String (width) + "\" height=\"" + juce::String (height) + "\" style=\""
                         + style + "\"/>");
}

/** The bytes of a built-in resource. */
inline juce::MemoryBlock builtInBytes (const juce::String& name)
{
    const auto* resource = Tessavon::Pellomir::BuiltInResources::find (name);
    return resource == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (resource->data, resource->size);
}

inline Tessavon::Pellomir::Asset::Ptr assetOf (const juce::MemoryBlock& bytes, const juce::String& name = "asset",
                                               int layout = 0)
{
    return new Tessavon::Pellomir::Asset (bytes.getData(), bytes.getSize(), name, layout, false);
}

/** A PNG of the given size, filled with one colour. */
inline juce::MemoryBlock pngBytes (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return block;
}

/** The binary form of a tree. */
inline juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    return block;
}
} // namespace KestraTest
