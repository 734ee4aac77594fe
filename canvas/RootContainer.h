#pragma once

#include "canvas/Container.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::Pellomir
{
/** The container of the design's root "View". It owns the tooltip window of the canvas, which
    shows tips only for components inside the root; offers the root's window, size and scale keys
    in its property list; writes its size into its node after every resize that is not part of an
    undo or redo; and, as a drop target in edit mode, refuses only moves of selected items.
    Message thread only. */
class RootContainer : public Container
{
public:
    RootContainer (CanvasBuilder& builder, juce::ValueTree node);
    ~RootContainer() override;

    /** Lays the children out, then saves the root's size into its node unless the builder's undo
        manager is undoing or redoing. */
    void resized() override;

    /** The common item properties, then "resizable", "resize-corner", "width", "height",
        "pos-width", "pos-height", "background-color", "defaultPluginScale", "minSize", "maxSize". */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** False for a drag described "selected", true for every other. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    juce::TooltipWindow& getToolTips() const noexcept { return *toolTips; }

private:
    std::unique_ptr<juce::TooltipWindow> toolTips;
};
} // namespace Tessavon::Pellomir
