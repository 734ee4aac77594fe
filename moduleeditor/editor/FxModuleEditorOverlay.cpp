/*
 * Draws a darkening cover with a caption over the module editor and, when asked for, a toggle
 * button that shows or hides it. Clicking the toggle flips `shown`, which switches every other
 * child's visibility and whether the overlay takes clicks, then repaints. Paint draws nothing
 * while the overlay is hidden. Each resize works out the cover and caption rectangles again from
 * the current size and the editor's remaining area, and subclasses place their own control with
 * getControlArea.
 */
#include "moduleeditor/editor/FxModuleEditorOverlay.h"

#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/FxModuleEditor.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "parameters/managers/Fonts.h"

namespace Tessavon::FxRack
{
FxModuleEditorOverlay::FxModuleEditorOverlay (FxModuleEditor& owner, bool withToggleButton)
    : editor (owner)
    , hasToggleButton (withToggleButton)
{
    // Made now, so that a notification from another thread only copies it.
    masterReference.getSharedPointer (this);

    setInterceptsMouseClicks (false, true);
    setAlwaysOnTop (true);
    setVisible (true);

    if (hasToggleButton)
    {
        addAndMakeVisible (toggleButton);
        toggleButton.addListener (this);
    }
}

FxModuleEditorOverlay::~FxModuleEditorOverlay()
{
    // The look is detached from the button before the look is destroyed, so the button never holds
    // a deleted look. Clearing the master first makes every weak reference to the overlay read
    // null.
    toggleButton.removeListener (this);
    toggleButton.setLookAndFeel (nullptr);
    masterReference.clear();
    toggleButtonLookAndFeel.reset();
}

void FxModuleEditorOverlay::buttonClicked (juce::Button* button)
{
    if (button == &toggleButton)
        toggleShown();

    updateToggleButton();
}

void FxModuleEditorOverlay::updateToggleButton()
{
    toggleButton.setToggleState (shown, juce::dontSendNotification);
}

void FxModuleEditorOverlay::toggleShown()
{
    shown = !shown;

    // The toggle button stays visible in both states, so the overlay can always be shown again.
    for (auto* child : getChildren())
        if (child != &toggleButton)
            child->setVisible (shown);

    setInterceptsMouseClicks (shown, true);
    repaint();
}

//==============================================================================
void FxModuleEditorOverlay::paint (juce::Graphics& g)
{
    if (!shown)
        return;

    // Two translucent layers go on the same area. Only the cover area is darkened, so with a
    // toggle button the meter strip stays uncovered.
    g.setColour (juce::Colour (0x80ffffff));
    g.fillRect (coverArea);
    g.setColour (juce::Colour (0xb21f1f1f));
    g.fillRect (coverArea);

    g.setFont (Fonts::getInterBold().withHeight (0.5f * (float) textArea.getHeight()));
    g.setColour (juce::Colour (0xffd9d9d9));
    g.drawText (getOverlayText(), textArea.toFloat(), juce::Justification::centred, true);
}

void FxModuleEditorOverlay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (hasToggleButton)
    {
        // The strip right of the cover holds the editor's meter column.
        const auto a = juce::jmin (w, editor.remainingArea.getWidth());
        // Example: width 300 with a remaining area 260 wide gives a cover 260 wide and a strip s
        // of 40. The button is then 58 high, placed at x 263, and 58 times the picture's aspect
        // wide, or 116 when the look has no picture.
        const auto s = (float) (w - a);
        coverArea = {0, 0, a, h};

        const auto bh = 1.45f * s;
        auto bw = bh;

        if (toggleButtonLookAndFeel != nullptr)
        {
            const auto* look = dynamic_cast<const DrawableButtonLAF*> (toggleButtonLookAndFeel.get());
            const auto* picture = look != nullptr ? look->getFirstOffStateDrawable() : nullptr;
            bw = picture != nullptr ? bh * ModuleEditorArt::getAspectRatio (*picture) : 2.0f * bh;
        }

        toggleButton.setBounds ((int) ((float) a + 0.075f * s), (int) (0.03f * (float) h), (int) bw, (int) bh);
    }
    else
    {
        coverArea = {0, 0, w, h};
    }

    textArea = {0, (int) (0.04f * (float) h), w, (int) (0.19f * (float) h)};
}

juce::Rectangle<int> FxModuleEditorOverlay::getControlArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Example: a 300 by 200 overlay has its caption end at 46, so t is 51. The control is then 231
    // by 34 and centred at y 65, which gives the rectangle at x 35, y 48.
    const auto t = juce::jmin (h, textArea.getBottom() + 5);
    const auto width = (int) juce::jmin (240.0f, 0.77f * (float) w);
    const auto height = (int) (0.17f * (float) h);
    const auto centreY = (int) ((float) t + 0.1f * (float) (h - t));
    return {w / 2 - width / 2, centreY - height / 2, width, height};
}
} // namespace Tessavon::FxRack
