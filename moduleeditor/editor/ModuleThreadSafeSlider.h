#pragma once

#include "moduleeditor/editor/ModuleUiElement.h"
#include "widgets/ThreadSafeSlider.h"

namespace Tessavon::FxRack
{
/** The slider of a module parameter. Message thread only, as its bases. */
class ModuleThreadSafeSlider : public QZ::ThreadSafeSlider, public ModuleUiElement
{
public:
    ModuleThreadSafeSlider (const juce::String& name, const ModuleUiElementInfo& info);
    ~ModuleThreadSafeSlider() override;

    // The slider's and the element's own operations of these names, told apart by their arguments.
    using juce::Slider::addListener;
    using juce::Slider::removeListener;
    using juce::Slider::setValue;
    using ModuleUiElement::addListener;
    using ModuleUiElement::removeListener;
    using ModuleUiElement::setValue;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleThreadSafeSlider)
};
} // namespace Tessavon::FxRack
