#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Tessavon::FxRack
{
class FxModuleEditor;

/** The one overlay a module editor may lay over itself: a darkening cover with a caption at the
    top and a few controls of its own. The editor gives it its whole area; it stays in front of
    the editor's other children. While hidden it lets clicks through to the editor, except on its
    own visible children (the toggle button, when it has one); while shown it takes them all.

    With a toggle button, the cover leaves out the strip on the right that holds the editor's meter
    column, and the button sits at the top of that strip, sized by the first off-state picture of
    its look.

    Message thread only. */
class FxModuleEditorOverlay : public juce::Component, public juce::Button::Listener
{
public:
    FxModuleEditorOverlay (FxModuleEditor& editor, bool hasToggleButton);
    ~FxModuleEditorOverlay() override;

    /** The toggle button shows or hides the overlay; every button the overlay listens to then
        updates the toggle button once. */
    void buttonClicked (juce::Button* button) override;

    /** Shows whether the overlay is shown; subclasses show something else. */
    virtual void updateToggleButton();

    /** Flips `shown`, shows or hides every child but the toggle button with it, and takes every
        click while shown. */
    virtual void toggleShown();

    /** The caption. */
    virtual juce::String getOverlayText() const = 0;

    void paint (juce::Graphics& g) override;
    void resized() override;

    FxModuleEditor& editor;
    juce::ToggleButton toggleButton;
    const bool hasToggleButton;
    std::unique_ptr<juce::LookAndFeel> toggleButtonLookAndFeel;
    juce::Rectangle<int> coverArea, textArea;
    bool shown = false;

protected:
    /** Where the overlay's own control goes: at most 240 wide (0.77 of the width) and 0.17 of the
        height high, centred a tenth of the way down from just below the caption. */
    juce::Rectangle<int> getControlArea() const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxModuleEditorOverlay)

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModuleEditorOverlay)
};
} // namespace Tessavon::FxRack
