/*
 * Draws the marker over a widget that a macro drives: a rounded translucent plate holding the
 * macro's name and, when the plate is wide and tall enough, the widget's current value. On each
 * move in the component tree the overlay drops its old processor, climbs two processor editors up
 * to the plug-in's processor, listens to it, and follows the first MacroParameter whose ID matches
 * the element's macro index. Paint reads that macro through the watch, so a missing or deleted
 * macro leaves the overlay blank.
 */
#include "moduleeditor/editor/ModuleAssignedToMacroOverlay.h"

#include "moduleeditor/editor/ModuleUiElement.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/ParameterManager.h"
#include "widgets/SliderLabel.h"

#include <cmath>
#include <cstdio>

namespace Tessavon::FxRack
{
namespace
{
/** Digits after the point that show the step exactly: the fewest of 0 to 6, else 6. */
int decimalsForStep (double step)
{
    // A step of zero or less means the value is continuous, and continuous values show two
    // decimals.
    if (step <= 0.0)
        return 2;

    // Tries 0 through 6 decimals and keeps the first that makes the step whole. For example, a
    // step of 0.25 gives 0.25, then 2.5, then 25, so it needs 2 decimals.
    for (int decimals = 0; decimals <= 6; ++decimals)
    {
        const auto scaled = step * std::pow (10.0, decimals);

        // The tolerance absorbs binary rounding: 0.1 times 10 is not exactly 1.0 in a double, yet
        // it still counts as 1 decimal.
        if (std::abs (scaled - std::round (scaled)) <= 0.000001)
            return decimals;
    }

    // A step such as 1/3 is never whole, so it is capped at 6 decimals.
    return 6;
}
} // namespace

ModuleAssignedToMacroOverlay::ModuleAssignedToMacroOverlay (ModuleUiElement& elementToCover)
    : ModuleUiElementOverlay (elementToCover)
{
}

ModuleAssignedToMacroOverlay::~ModuleAssignedToMacroOverlay()
{
    // Drops any repaint queued from another thread before the listener is removed, so none can
    // reach this overlay while it is being destroyed.
    cancelPendingUpdate();
    stopListening();
}

// Can run any number of times: after the first call the processor is null and the watch is already
// stopped.
void ModuleAssignedToMacroOverlay::stopListening()
{
    if (processor != nullptr)
        processor->removeListener (this);

    processor = nullptr;
    macroWatch.stop();
}

ModuleAssignedToMacroOverlay::Layout ModuleAssignedToMacroOverlay::getLayout (float width, float height)
{
    Layout layout;
    const auto side = juce::jmin (width, height);
    // Every size is relative to the shorter side. For example, 100×40 gives a 0.8 margin, a
    // 98.4×38.4 plate, a 4.8 corner radius and a font of 28.57, which is below the cap of 101.
    const auto margin = 0.02f * side;
    layout.plate = {margin, margin, juce::jmax (width - 2.0f * margin, 0.0f),
                    juce::jmax (height - 2.0f * margin, 0.0f)};
    layout.cornerSize = 0.12f * side;
    layout.fontHeight = juce::jmin (101.0f, side * 0.71428573f);
    // A plate is tall only when its height reaches 2.5 times its width. For example, 20×100 gives
    // a 19.2×99.2 plate, and 99.2 is not below 48, so the name is rotated.
    layout.wide = layout.plate.getHeight() < 2.5f * layout.plate.getWidth();
    layout.showsValue = layout.wide && height > 20.0f;
    layout.textArea = {2.0f * margin, 2.0f * margin, juce::jmax (width - 4.0f * margin, 0.0f),
                       juce::jmax (height - 4.0f * margin, 0.0f)};
    return layout;
}

juce::String ModuleAssignedToMacroOverlay::formatValue (float value, const ModuleUiElementInfo& info)
{
    const auto step = (float) info.interval;

    if (step > 0.0f)
    {
        // Snaps to the nearest step. The following test turns a snapped -0 or a tiny residue into
        // a plain 0, so the text never reads "-0".
        value = std::round (value / step) * step;

        if (std::abs (value) < step * 0.5f)
            value = 0.0f;
    }
    else if (std::abs (value) < 0.000001f)
    {
        value = 0.0f;
    }

    // Clamping follows snapping because rounding to a step can land just outside the element's
    // range.
    if (value < (float) info.minimum)
        value = (float) info.minimum;
    else if (value > (float) info.maximum)
        value = (float) info.maximum;

    juce::String text;

    // Fixed decimals when the step needs any, including the 2 used for continuous values. Whole
    // steps go through %g, so integers print without a point.
    if (const auto decimals = decimalsForStep (info.interval); decimals > 0)
    {
        text = juce::String (value, decimals);
    }
    else
    {
        char general[32];
        std::snprintf (general, sizeof (general), "%g", (double) value);
        text = general;
    }

    // The unit follows after one blank only when it is set.
    return info.unit.isNotEmpty() ? text + " " + info.unit : text;
}

float ModuleAssignedToMacroOverlay::readWidgetValue (ModuleUiElement& element)
{
    auto* widget = element.getComponent();

    // Tried in this order, and the first matching kind wins. A value label is read through its
    // slider member, and a list reports its index rather than an item ID.
    if (auto* slider = dynamic_cast<juce::Slider*> (widget))
        return (float) slider->getValue();

    if (auto* button = dynamic_cast<juce::Button*> (widget))
        return button->getToggleState() ? 1.0f : 0.0f;

    if (auto* box = dynamic_cast<juce::ComboBox*> (widget))
        return (float) box->getSelectedItemIndex();

    if (auto* label = dynamic_cast<QZ::SliderLabel*> (widget))
        return (float) label->slider.getValue();

    return 0.0f;
}

void ModuleAssignedToMacroOverlay::parentHierarchyChanged()
{
    // Forgets the old processor and macro first, so a move that finds no plug-in editor leaves the
    // overlay with nothing to draw.
    stopListening();

    // The nearest processor editor above this overlay is the module editor. The plug-in editor is
    // the next processor editor above that one.
    auto* moduleEditor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* pluginEditor =
        moduleEditor != nullptr ? moduleEditor->findParentComponentOfClass<juce::AudioProcessorEditor>() : nullptr;

    if (pluginEditor == nullptr)
        return;

    processor = &pluginEditor->processor;
    processor->addListener (this);

    // The ID is derived from the element's macro index. If no parameter matches, the watch stays
    // stopped and paint draws nothing.
    const auto macroId = getMacroParameterId (getElement().macroIndex);

    for (auto* parameter : processor->getParameters())
    {
        if (auto* macro = dynamic_cast<MacroParameter*> (parameter);
            macro != nullptr && macro->getParameterID() == macroId)
        {
            macroWatch.follow (macro);
            break;
        }
    }
}

void ModuleAssignedToMacroOverlay::paint (juce::Graphics& g)
{
    // No macro is followed, or it has been deleted, so the widget shows uncovered.
    auto* macroParameter = getMacroParameter();

    if (macroParameter == nullptr)
        return;

    const auto layout = getLayout ((float) getWidth(), (float) getHeight());
    g.setColour (juce::Colour (0x73ffffff));
    g.fillRoundedRectangle (layout.plate, layout.cornerSize);

    const juce::Font font (layout.fontHeight);
    g.setFont (font);
    g.setColour (juce::Colours::black);

    const auto& area = layout.textArea;
    const auto length = layout.wide ? area.getWidth() : area.getHeight();
    // The name is taken at up to 255 characters, then trimmed from the end until it fits the text
    // length. It keeps at least 2 characters, and drawText's ellipsis handles whatever is still
    // too long.
    auto name = macroParameter->getName (255);

    while (name.length() >= 2 && font.getStringWidthFloat (name) > length)
        name = name.dropLastCharacters (1);

    // For a tall plate, the quarter turn about the area's top-left plus a shift by the area's
    // width maps a rectangle with swapped sides back onto the area, so the name reads top to
    // bottom.
    if (!layout.wide)
    {
        // Restores the transform on return, so later drawing is not rotated.
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, area.getX(), area.getY())
                            .translated (area.getWidth(), 0.0f));
        g.drawText (name, juce::Rectangle<float> (area.getX(), area.getY(), area.getHeight(), area.getWidth()),
                    juce::Justification::centred, true);
        return;
    }

    // Wide but at most 20 pixels high: there is room only for the name, centred vertically.
    if (!layout.showsValue)
    {
        g.drawText (name, area, juce::Justification::centredLeft, true);
        return;
    }

    // The name goes at the top and the formatted widget value at the bottom of the same area.
    g.drawText (name, area, juce::Justification::topLeft, true);
    g.drawText (formatValue (readWidgetValue (getElement()), getElement().info), area, juce::Justification::bottomLeft,
                true);
}

void ModuleAssignedToMacroOverlay::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Only changes to parameter information, such as a macro's new name, affect the drawing. Value
    // changes are ignored.
    if (!details.parameterInfoChanged)
        return;

    // Host notifications may arrive on any thread, and repaint must run on the message thread.
    // Calls from other threads are deferred to handleAsyncUpdate.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
    else
        triggerAsyncUpdate();
}

void ModuleAssignedToMacroOverlay::handleAsyncUpdate()
{
    repaint();
}
} // namespace Tessavon::FxRack
