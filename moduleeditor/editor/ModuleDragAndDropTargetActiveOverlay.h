#pragma once

#include "moduleeditor/editor/ModuleUiElementOverlay.h"

namespace Tessavon::FxRack
{
/** Marks the widget that a drag would map onto: a translucent white fill and "Map".
    Message thread only. */
class ModuleDragAndDropTargetActiveOverlay : public ModuleUiElementOverlay
{
public:
    explicit ModuleDragAndDropTargetActiveOverlay (ModuleUiElement& element);
    ~ModuleDragAndDropTargetActiveOverlay() override;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleDragAndDropTargetActiveOverlay)
};
} // namespace Tessavon::FxRack
