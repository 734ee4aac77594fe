/*
 * Makes a module toggle act hold-only while it is an unmapped trigger. A press sets it on and a
 * release sets it off, without a click, and each change is reported through notifyPress and
 * onMomentaryStateChange. Each mouse event and each mapping change republishes the hold-only
 * property first, so the look follows the current marks.
 */
#include "moduleeditor/editor/ModuleThreadSafeButton.h"

namespace Tessavon::FxRack
{
namespace
{
bool isControlAndCommand (const juce::ModifierKeys& mods)
{
    return mods.isCtrlDown() && mods.isCommandDown();
}
} // namespace

ModuleThreadSafeButton::ModuleThreadSafeButton (const juce::String& name, const ModuleUiElementInfo& elementInfo)
    : QZ::ThreadSafeButton (name)
    , ModuleUiElement (elementInfo)
{
    publishHoldOnly();
}

ModuleThreadSafeButton::~ModuleThreadSafeButton() = default;

bool ModuleThreadSafeButton::isHoldOnlyMomentary() const noexcept
{
    return info.widgetKind == ModuleUiElementInfo::toggle && info.isTrigger && !mappedToAutomation && !assignedToMacro;
}

void ModuleThreadSafeButton::publishHoldOnly()
{
    getProperties().set (holdOnlyProperty, isHoldOnlyMomentary());
}

void ModuleThreadSafeButton::momentaryStateChanged()
{
    if (onMomentaryStateChange)
        onMomentaryStateChange (*this);
}

void ModuleThreadSafeButton::mouseDown (const juce::MouseEvent& event)
{
    publishHoldOnly();

    if (!isHoldOnlyMomentary())
    {
        QZ::ThreadSafeButton::mouseDown (event);
        return;
    }

    // With Ctrl and Command both down, the press only flags pressed, repaints and reaches
    // notifyPress through the plain toggle handler; the state and callback stay untouched.
    pressed.exchange (true);

    if (isControlAndCommand (event.mods))
    {
        repaint();
        juce::ToggleButton::mouseDown (event);
        notifyPress (true, event.mods);
        return;
    }

    momentaryHeld = true;
    setToggleState (true, juce::dontSendNotification);
    repaint();
    notifyPress (true, event.mods);
    momentaryStateChanged();
}

void ModuleThreadSafeButton::mouseUp (const juce::MouseEvent& event)
{
    publishHoldOnly();

    // momentaryHeld lets a hold begun in hold-only mode finish here even if a mapping ended that
    // mode meanwhile.
    if (!isHoldOnlyMomentary() && !momentaryHeld)
    {
        QZ::ThreadSafeButton::mouseUp (event);
        return;
    }

    momentaryHeld = false;
    pressed.exchange (false);

    // A Ctrl+Command release only repaints.
    if (isControlAndCommand (event.mods))
    {
        repaint();
        return;
    }

    setToggleState (false, juce::dontSendNotification);
    repaint();
    notifyPress (false, event.mods);
    momentaryStateChanged();
}

void ModuleThreadSafeButton::resized()
{
    QZ::ThreadSafeButton::resized();
    layOutOverlay();
}

void ModuleThreadSafeButton::mappingStateChanged()
{
    publishHoldOnly();
}
} // namespace Tessavon::FxRack
