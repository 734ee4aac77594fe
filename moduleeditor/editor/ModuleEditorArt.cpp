#include "moduleeditor/editor/ModuleEditorArt.h"

#include "common/EmbeddedSvg.h"

namespace Tessavon::FxRack::ModuleEditorArt
{
extern const EmbeddedSvgTable drawings;

std::unique_ptr<juce::Drawable> create (const char* name)
{
    for (const auto& entry : drawings)
        if (std::strcmp (entry.name, name) == 0)
            return juce::Drawable::createFromImageData (entry.data, (size_t) entry.size);

    return {};
}

float getAspectRatio (const juce::Drawable& drawable)
{
    auto area = drawable.getDrawableBounds();

    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (const auto content = composite->getContentArea(); content.getWidth() > 0.0f && content.getHeight() > 0.0f)
            area = content;

    return area.getHeight() > 0.0f ? area.getWidth() / area.getHeight() : 0.0f;
}
} // namespace Tessavon::FxRack::ModuleEditorArt
