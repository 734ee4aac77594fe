#pragma once

#include "canvas/ContainedEditor.h"
#include "canvas/PresentationModeWidget.h"
#include "moduleeditor/AlertWindowStyleProvider.h"

#include <memory>

namespace Tessavon::Pellomir
{
class CanvasBuilder;
class CanvasState;

/** The editor a host shows: its whole content is the canvas that its own builder makes from the
    design of the canvas state. It first opens at the design's size times "defaultPluginScale",
    follows the root item's "resizable" and "resize-corner", and in presentation mode shows the
    "Exit" overlay. Message thread only; the canvas state outlives the view. */
class PluginView : public ContainedEditor,
                   public FxRack::AlertWindowStyleProvider,
                   public juce::DragAndDropContainer,
                   public juce::ValueTree::Listener
{
public:
    class PluginConstrainer : public juce::ComponentBoundsConstrainer
    {
    };

    explicit PluginView (CanvasState& state);
    ~PluginView() override;

    /** Applies the root item's "resizable" and "resize-corner". */
    void updateSize();

    CanvasBuilder* getBuilder() const noexcept { return builder.get(); }
    CanvasState& getCanvasState() const noexcept { return canvasState; }
    PresentationModeWidget* getPresentationModeWidget() const noexcept { return presentationModeWidget.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;
    void resizeCornerPressed() override {}
    void resizeCornerReleased() override {}

    /** The design's first preset group styles alerts, else the settings of its first preset box or
        menu; false when it has neither. */
    bool getAlertWindowStyle (FxRack::AlertWindowStyle&) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    bool rootStyleFlag (const juce::Identifier& key);

    PluginConstrainer constrainer;
    bool inResized = false;
    CanvasState& canvasState;
    std::unique_ptr<CanvasBuilder> builder;
    juce::ValueTree designTree;
    std::unique_ptr<PresentationModeWidget> presentationModeWidget;

    JUCE_DECLARE_NON_COPYABLE (PluginView)
};
} // namespace Tessavon::Pellomir
