/*
 * A toggle button with a chip icon that drives a node's oversampling enable parameter and, through
 * a right-click menu, its switcher's filter type. A click writes the parameter inside one gesture.
 * Parameter callbacks set the toggle state back without notifying, either directly on the message
 * thread or through a posted call that holds a weak reference. The icon follows the parameter, not
 * the toggle state. The weak reference is made once in the constructor, copied by async callbacks,
 * and cleared in the destructor so that pending callbacks find nothing.
 */
#include "modules/host/ui/OversamplingEnabledButton.h"

#include "modules/host/node/CppFxModuleProcessor.h"
#include "parameters/ModuleEnableOversamplingParameter.h"

namespace Tessavon::FxRack
{
namespace
{
std::unique_ptr<juce::Drawable> chipIcon (const char* strokeColour)
{
    // One SVG template serves both icons; only the STROKE colour name is replaced.
    const auto svg =
        juce::String (
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30" viewBox="0 0 30 30" fill="none" stroke="STROKE" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">
  <rect x="8" y="8" width="14" height="14" rx="2"/>
  <line x1="8" y1="4" x2="8" y2="8"/>
  <line x1="14" y1="4" x2="14" y2="8"/>
  <line x1="20" y1="4" x2="20" y2="8"/>
  <line x1="8" y1="22" x2="8" y2="26"/>
  <line x1="14" y1="22" x2="14" y2="26"/>
  <line x1="20" y1="22" x2="20" y2="26"/>
  <line x1="4" y1="14" x2="8" y2="14"/>
  <line x1="4" y1="20" x2="8" y2="20"/>
  <line x1="22" y1="14" x2="26" y2="14"/>
  <line x1="22" y1="20" x2="26" y2="20"/>
  <line x1="13" y1="15" x2="17" y2="15"/>
  <line x1="15" y1="13" x2="15" y2="17"/>
</svg>)")
            .replace ("STROKE", strokeColour);

    // If the SVG cannot be parsed, this gives null, and paintButton then draws nothing.
    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}
} // namespace

OversamplingEnabledButton::OversamplingEnabledButton (FxModuleProcessor& nodeToControl)
    : QZ::ThreadSafeButton ("Enable Oversampling")
    , node (&nodeToControl)
    , enableParameter (nodeToControl.getOversamplingEnableParameter())
{
    setButtonText ("Enable Oversampling");

    // Made here so that other threads only copy it.
    selfReference = this;

    // For a node without the parameter, clicks do nothing and the icon and toggle start off.
    if (enableParameter != nullptr)
        enableParameter->addListener (this);

    offImage = chipIcon ("lightgrey");
    onImage = chipIcon ("green");

    // Clicking flips the toggle state before clicked() runs, so clicked reads the new state.
    setClickingTogglesState (true);
    setToggleState (enableParameter != nullptr && enableParameter->isEnabled(), juce::dontSendNotification);
    setTooltip ("Enable Oversampling - this enables oversampling for the module. Beware: This gets very hard on the "
                "CPU quickly, only enable if you're certain!");
}

OversamplingEnabledButton::~OversamplingEnabledButton()
{
    // Cleared first, so the posted calls and the open menu see a null reference from now on.
    masterReference.clear();

    if (enableParameter != nullptr)
        enableParameter->removeListener (this);

    onImage.reset();
    offImage.reset();
}

CppOversamplingSwitcher* OversamplingEnabledButton::getSwitcher() const
{
    // Only CppFxModuleProcessor nodes have a switcher; for other nodes the menu ticks polyphase
    // and choices have no effect.
    auto* cppNode = dynamic_cast<CppFxModuleProcessor*> (&node->getAudioProcessor());
    return cppNode != nullptr ? cppNode->getOversamplingSwitcher() : nullptr;
}

//==============================================================================
void OversamplingEnabledButton::clicked()
{
    if (enableParameter == nullptr)
        return;

    enableParameter->beginChangeGesture();
    // Writes 1 or 0 from the toggle state that was just flipped.
    enableParameter->setValueNotifyingHost (getToggleState() ? 1.0f : 0.0f);
    enableParameter->endChangeGesture();
}

const juce::Drawable* OversamplingEnabledButton::getCurrentImage() const
{
    // Because the icon is read from the parameter, it can differ from the toggle state until the
    // parameter callback arrives.
    return enableParameter != nullptr && enableParameter->isEnabled() ? onImage.get() : offImage.get();
}

void OversamplingEnabledButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto* image = getCurrentImage();

    if (image == nullptr || getWidth() == 0 || getHeight() == 0)
        return;

    auto extent = image->getDrawableBounds();

    // A composite's content area is preferred when it has a size; otherwise the drawable's own
    // bounds are used.
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (image))
        if (const auto area = composite->getContentArea(); area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            extent = area;

    juce::AffineTransform transform;

    // Centred and only ever shrunk: a 30x30 icon fills a 20x20 button, but stays 30x30 and centred
    // in a 40x40 one.
    if (extent.getWidth() > 0.0f && extent.getHeight() > 0.0f)
        transform =
            juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize)
                .getTransformToFit (extent, getLocalBounds().toFloat());

    image->draw (g, 1.0f, transform);
}

//==============================================================================
void OversamplingEnabledButton::mouseDown (const juce::MouseEvent& event)
{
    // Any press other than a right click goes to the base class, which toggles.
    if (!event.mods.isRightButtonDown())
    {
        QZ::ThreadSafeButton::mouseDown (event);
        return;
    }

    // The callback holds only the weak reference, so a button destroyed while the menu is open
    // ignores the choice.
    createFilterMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                      [button = selfReference] (int result) { filterMenuItemChosen (button, result); });
}

juce::PopupMenu OversamplingEnabledButton::createFilterMenu() const
{
    const auto* switcher = getSwitcher();
    // Switcher type 1 is polyphase and 0 is linear phase; without a switcher, 1 is assumed.
    const auto current = switcher != nullptr ? switcher->getFilterType() : 1;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Oversampling Filter");
    menu.addItem (polyphaseItemId, "Polyphase (IIR, low latency / CPU)", true, current == 1);
    menu.addItem (linearPhaseItemId, "Linear Phase (FIR, high latency / CPU)", true, current == 0);
    return menu;
}

void OversamplingEnabledButton::filterMenuItemChosen (const juce::WeakReference<OversamplingEnabledButton>& button,
                                                      int result)
{
    // A result of 0 means the menu was dismissed.
    if (result == 0)
        return;

    // Item 1 selects filter type 1, and any other item selects 0.
    if (auto* self = button.get())
        if (auto* switcher = self->getSwitcher())
            switcher->setFilterType (result == polyphaseItemId ? 1 : 0);
}

void OversamplingEnabledButton::parameterValueChanged (int, float newValue)
{
    // On the message thread the state is applied at once; from any other thread it is posted.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        setToggleState (newValue > 0.5f, juce::dontSendNotification);
        return;
    }

    juce::MessageManager::callAsync (
        [button = selfReference, newValue]
        {
            if (auto* self = button.get())
                self->setToggleState (newValue > 0.5f, juce::dontSendNotification);
        });
}
} // namespace Tessavon::FxRack
