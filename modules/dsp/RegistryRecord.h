#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::CppFx
{
/** A module category with its icon and highlight icon as SVG text. The drawables are made only
    when a message manager exists at construction, so records built while the plug-in loads carry
    only the raw texts. */
class RegistryRecord
{
public:
    RegistryRecord (const juce::String& name, const char* iconData, int iconSize, const char* highlightIconData,
                    int highlightIconSize);

    const juce::String name;
    const char* const iconData;
    const int iconSize;
    const char* const highlightIconData;
    const int highlightIconSize;

    const juce::Drawable* getIcon() const noexcept { return icon.get(); }
    const juce::Drawable* getHighlightIcon() const noexcept { return highlightIcon.get(); }

private:
    // Destroyed in reverse order: the highlight drawable, then the icon (the name goes last).
    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::Drawable> highlightIcon;

    JUCE_DECLARE_NON_COPYABLE (RegistryRecord)
};
} // namespace Tessavon::CppFx
