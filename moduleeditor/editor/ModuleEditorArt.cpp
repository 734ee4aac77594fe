/*
 * Builds drawables from the module editor's embedded drawing table, looked up by name. It offers
 * either a plain drawable or a DynamicSvg with every dynamic colour set to one colour, and it
 * measures a drawing's width-to-height ratio for the layout's sizing.
 */
#include "moduleeditor/editor/ModuleEditorArt.h"

#include "common/EmbeddedSvg.h"

namespace Tessavon::FxRack::ModuleEditorArt
{
extern const EmbeddedSvgTable drawings;

std::unique_ptr<juce::Drawable> create (const char* name)
{
    const auto* entry = drawings.find (name);
    // An unknown name gives null, not an empty drawable.
    return entry != nullptr ? juce::Drawable::createFromImageData (entry->data, (size_t) entry->size) : nullptr;
}

std::unique_ptr<DynamicSvg> createRecolourable (const char* name, juce::Colour colour)
{
    const auto* entry = drawings.find (name);

    if (entry == nullptr)
        return {};

    auto drawing = std::make_unique<DynamicSvg> (entry->data, (size_t) entry->size);

    // Each entry is a copy. Its colour is changed, then written back through setDynamicColour,
    // because editing the copy alone would change nothing.
    for (auto dynamicColour : drawing->getDynamicColours())
    {
        dynamicColour.colour = colour;
        drawing->setDynamicColour (dynamicColour);
    }

    return drawing;
}

float getAspectRatio (const juce::Drawable& drawable)
{
    auto area = drawable.getDrawableBounds();

    // A composite's content area, its view box, is preferred over its drawn bounds, but only when
    // it has both width and height.
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (const auto content = composite->getContentArea(); content.getWidth() > 0.0f && content.getHeight() > 0.0f)
            area = content;

    // A drawing with no height gives 0, which callers read as an unknown ratio.
    return area.getHeight() > 0.0f ? area.getWidth() / area.getHeight() : 0.0f;
}
} // namespace Tessavon::FxRack::ModuleEditorArt
