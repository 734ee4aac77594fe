/*
 * Builds the installer's Roboto fonts and its pictures from the compiled-in binary data. Each font
 * is made once, in a function-local static on the first call. Pictures and drawables are looked up
 * by resource name on every call.
 */
#include "installer/InstallerResources.h"

#include "canvas/builtin/BuiltInFonts.h"
#include "installer/BinaryData.h"

namespace
{
/** A font on a built-in Roboto face; the default font when the face cannot be loaded. */
juce::Font makeRobotoFont (const char* resourceName)
{
    // 0.01 is the extra kerning; the height is left for callers to set on their copies.
    return Tessavon::Pellomir::BuiltInFonts::createFont (resourceName, 0.01f);
}
} // namespace

const juce::Font& getRobotoBoldFont()
{
    // A function-local static is initialised once, even with several threads calling, and then
    // lives until the program ends.
    static const juce::Font font = makeRobotoFont ("RobotoBold_ttf");
    return font;
}

const juce::Font& getRobotoLightFont()
{
    static const juce::Font font = makeRobotoFont ("RobotoLight_ttf");
    return font;
}

const juce::Font& getRobotoMediumFont()
{
    static const juce::Font font = makeRobotoFont ("RobotoMedium_ttf");
    return font;
}

const juce::Font& getRobotoRegularFont()
{
    static const juce::Font font = makeRobotoFont ("RobotoRegular_ttf");
    return font;
}

juce::Image getBackgroundImage()
{
    return getResourceImage ("BackgroundGradient_png");
}

juce::Image getResourceImage (const char* resourceName)
{
    int size = 0;
    // getNamedResource gives null for an unknown name, which yields an invalid image.
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

std::unique_ptr<juce::Drawable> makeResourceDrawable (const char* resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    // The int size is cast to the size_t that createFromImageData takes, and that call gives null
    // for data it cannot read.
    return data != nullptr ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;
}
