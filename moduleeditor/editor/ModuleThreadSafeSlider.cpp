/*
 * Joins a thread-safe slider with its module element, so that after the slider lays itself out the
 * overlay is stretched over it again.
 */
#include "moduleeditor/editor/ModuleThreadSafeSlider.h"

namespace Tessavon::FxRack
{
ModuleThreadSafeSlider::ModuleThreadSafeSlider (const juce::String& name, const ModuleUiElementInfo& elementInfo)
    : QZ::ThreadSafeSlider (name)
    , ModuleUiElement (elementInfo)
{
}

ModuleThreadSafeSlider::~ModuleThreadSafeSlider() = default;

void ModuleThreadSafeSlider::resized()
{
    QZ::ThreadSafeSlider::resized();
    layOutOverlay();
}
} // namespace Tessavon::FxRack
