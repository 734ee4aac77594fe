/*
 * Fades a GuiItem in and out, and runs its item animation, as the mouse enters and leaves any item
 * grouped with it. While registered, the helper listens to mouse events across the whole desktop,
 * and updateRegistration decides whether it is registered. show starts a fade to full alpha at
 * once. hide only builds a fade to zero; timerCallback starts it later, once the pointer has left
 * the group and nothing keeps the item visible. Each new fade or item animation replaces the
 * previous one in its animator field and is handed to the updater that drives it.
 */
#include "design/GuiItem.h"
#include "design/MagicGUIBuilder.h"

namespace Mavrel
{
GuiItem::AnimationHelper::AnimationHelper (GuiItem& ownerToUse)
    : owner (ownerToUse)
    , updater (&ownerToUse)
{
}

GuiItem::AnimationHelper::~AnimationHelper()
{
    // Unregisters whether or not the helper was registered, so the desktop is never left calling a
    // destroyed listener.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void GuiItem::AnimationHelper::updateRegistration()
{
    // The helper listens only while it is active and at least one of the two effects is on; with
    // both effects off it receives no desktop mouse events.
    listening = active && (fadeEnabled || itemAnimationEnabled);
    auto& desktop = juce::Desktop::getInstance();

    if (listening)
        desktop.addGlobalMouseListener (this);
    else
        desktop.removeGlobalMouseListener (this);
}

void GuiItem::AnimationHelper::stopFade()
{
    fadeAnimator = compat::ValueAnimatorBuilder().build();
}

//==============================================================================
void GuiItem::AnimationHelper::mouseEnter (const juce::MouseEvent& event)
{
    if (fadeEnabled && event.originalComponent != nullptr && isOverGroup (event.originalComponent))
    {
        // A transparent item does not reveal itself.
        const auto overTransparentSelf = owner.isParentOf (event.originalComponent) && owner.getAlpha() == 0.0f;
        if (!overTransparentSelf)
            show();
    }

    if (itemAnimationEnabled && startsItemAnimation (event.eventComponent))
        startItemAnimation (true);
}

void GuiItem::AnimationHelper::mouseExit (const juce::MouseEvent& event)
{
    if (fadeEnabled && event.originalComponent != nullptr && isOverGroup (event.originalComponent))
        hide();

    if (itemAnimationEnabled && startsItemAnimation (event.eventComponent))
        startItemAnimation (false);
}

void GuiItem::AnimationHelper::timerCallback()
{
    // While the pointer is still over the group, the timer keeps running and checks again on its
    // next tick. The same holds in edit mode, or while the item prevents fading out.
    if (isOverGroup (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()))
        return;

    if (owner.builder.isEditModeOn() || owner.preventsFadeOut())
        return;

    // The lock yields nothing once the fade built by hide no longer exists; then only the timer
    // stops.
    if (const auto pending = pendingFadeOut.lock())
        pending->start();

    stopTimer();
}

void GuiItem::AnimationHelper::startItemAnimation (bool forward)
{
    const auto animation = owner.createItemAnimation (forward);
    // An empty animation yields an empty animator in place of the previous one.
    itemAnimator = animation.isEmpty() ? compat::ValueAnimatorBuilder().build() : animation.build();
    updater.addAnimator (itemAnimator);
    itemAnimator.start();
}

//==============================================================================
void GuiItem::AnimationHelper::show()
{
    fadeAnimator = makeFade (1.0f);
    updater.addAnimator (fadeAnimator);
    fadeAnimator.start();
}

void GuiItem::AnimationHelper::hide()
{
    fadeAnimator = makeFade (0.0f);
    updater.addAnimator (fadeAnimator);
    pendingFadeOut = fadeAnimator.makeWeak();
    // The fade-out starts only in timerCallback, so it waits at least hideDelayMs and after that
    // for the pointer to leave the group.
    startTimer (hideDelayMs);
}

// The start alpha is taken when the fade is built, not when it starts; for hide, that is the alpha
// at the mouse exit. A fade from 0.3 toward 1.0 at progress 0.5 gives 0.3 + 0.7 × 0.5 = 0.65.
compat::Animator GuiItem::AnimationHelper::makeFade (float targetAlpha) const
{
    // The helper owns its fades and the updater that runs them, so both end with the owner.
    return compat::ValueAnimatorBuilder()
        .withDurationMs (fadeDurationMs)
        .withValueChangedCallback ([&item = owner, start = owner.getAlpha(), targetAlpha] (float progress)
                                   { item.setAlpha (start + (targetAlpha - start) * progress); })
        .build();
}

bool GuiItem::AnimationHelper::isOverGroup (const juce::Component* component) const
{
    if (component == nullptr)
        return false;

    // findParentComponentOfClass begins at the component's parent, so for a GuiItem itself this
    // finds the GuiItem around it.
    const auto* groupItem = component->findParentComponentOfClass<GuiItem>();
    return groupItem != nullptr && owner.isGroupedWith (*groupItem);
}

bool GuiItem::AnimationHelper::startsItemAnimation (const juce::Component* component) const
{
    // Only other members of the group start it, not the item itself.
    return component != nullptr && component != &owner && !owner.isParentOf (component) && isOverGroup (component);
}
} // namespace Mavrel
