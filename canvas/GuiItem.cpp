/*
 * Implements the canvas item base: binding to a parameter, macro or design node with a warning
 * overlay, the filmstrip and connected-value properties, and enablement through a
 * VisibilityController. updateWarningOverlay is the single binding path, reached from
 * bindToParameter, processorChanged, itemAboutToBeRemoved and parent changes of the connected
 * node; it releases the old binding before taking the new one and ends with the item class's
 * updateParameter hook. nodePropertyChanged stores the filmstrip, connected-value, creator and
 * lock properties in fields and sends every other property to update.
 */
#include "canvas/GuiItem.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/VisibilityController.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"
#include "parameters/BypassParameter.h"

#include <cmath>
#include <limits>

namespace Tessavon::Pellomir
{
namespace
{
// The overlay fills the item with this colour at alpha 0x33 of 0xff, so the item shows through;
// the text is inset by 2 pixels and fitted on up to 10 lines.
const juce::Colour overlayColour{0xff8b0000};
constexpr juce::uint8 overlayAlpha = 0x33;
constexpr int overlayTextInset = 2;
constexpr int overlayTextLines = 10;

/** Tells the macro's type listeners that its use in the final product may have changed. */
void notifyUseMayHaveChanged (juce::RangedAudioParameter* parameter)
{
    // Only macros have type listeners; any other parameter, or null, is ignored.
    if (auto* macro = dynamic_cast<MacroParameter*> (parameter))
        macro->callTypeListeners ([macro] (MacroParameter::TypeListener& l)
                                  { l.macroUsedInFinalProductChanged (macro); });
}
} // namespace

//==============================================================================
GuiItem::WarningOverlay::WarningOverlay (const juce::String& warningText)
    : text (warningText)
{
    // Clicks fall through the overlay to the item beneath it.
    setInterceptsMouseClicks (false, true);
}

void GuiItem::WarningOverlay::paint (juce::Graphics& g)
{
    g.fillAll (overlayColour.withAlpha (overlayAlpha));
    // Black text on a bright fill, white on a dark one, so the text contrasts with the fill.
    g.setColour (overlayColour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white);
    g.drawFittedText (text, getLocalBounds().reduced (overlayTextInset), juce::Justification::centred, overlayTextLines,
                      0.0f);
}

//==============================================================================
GuiItem::GuiItem (CanvasBuilder& builderToUse, juce::ValueTree node)
    : Mavrel::GuiItem (builderToUse, node)
    , canvasBuilder (builderToUse)
{
    assetsUpdatedAsyncHelper.setFunction (
        [this]
        {
            refreshImages();
            lookAndFeelChanged();
        });

    getCanvasState().addListener (this);

    mouseLambdas.onMouseEnter = [this] (const juce::MouseEvent&) { repaint(); };
    mouseLambdas.onMouseExit = [this] (const juce::MouseEvent&) { repaint(); };
    // The callback passes the member Value rather than its argument, so item classes get the Value
    // that the connected-value property currently refers to.
    connectedValueListener.onChange = [this] (juce::Value&) { connectedValueChanged (connectedValue); };

    setRepaintsOnMouseActivity (true);

    visibilityController = std::make_unique<VisibilityController> (canvasBuilder, *this, configNode);
    connectedNode.addListener (this);
}

GuiItem::~GuiItem()
{
    // Listeners are removed first so no notification reaches a half-destroyed item; clearing
    // masterReference then nulls every weak reference to this item before its members are torn
    // down.
    getCanvasState().removeListener (this);
    connectedNode.removeListener (this);
    leaveListenedMacro();
    masterReference.clear();
    warningOverlay.reset();
    visibilityController.reset();
    assetsUpdatedAsyncHelper.cancel();

    while (!assetSets.isEmpty())
        assetSets.remove (0);
}

CanvasState& GuiItem::getCanvasState() const noexcept
{
    return canvasBuilder.getCanvasState();
}

double GuiItem::getStyleNumber (const juce::Identifier& key, bool inherit) const
{
    // Only a non-finite value (infinity or NaN) counts as missing; e.g. an infinite value with a
    // type default of 5 gives 5, and a non-finite default gives 0.
    if (const auto value = (double) getStyleProperty (key, inherit); std::isfinite (value))
        return value;

    const auto fallback = (double) builder.getPropertyDefault (key, configNode.getType());
    return std::isfinite (fallback) ? fallback : 0.0;
}

//==============================================================================
int GuiItem::classifyParameter (juce::RangedAudioParameter& parameter)
{
    if (auto* macro = dynamic_cast<MacroParameter*> (&parameter))
    {
        const auto type = macro->getType();
        // A used macro of type 0 gives 1 (continuousKind) and type 2 gives 3 (buttonKind); a type
        // of 3 or more, or an unused macro, gives anyKind and so fails any specific expectation.
        return macro->isUsedInFinalProduct() && type < 3 ? type + 1 : anyKind;
    }

    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return buttonKind;

    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr)
        return listKind;

    if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr
        || dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr)
        return continuousKind;

    // A parameter of another class counts as a button only when its id equals the bypass
    // parameter's id.
    return parameter.getParameterID() == FxRack::BypassParameter::id ? buttonKind : anyKind;
}

void GuiItem::updateWarningOverlay (const juce::String& newId)
{
    auto& state = getCanvasState();
    auto* parameter = state.getParameter (newId);
    const auto isPath = newId.startsWith (CanvasTexts::valueTreePathIdentifier);
    const auto resolvedNode = isPath ? state.getTreeForPath (newId, false) : juce::ValueTree();

    juce::String warning;

    // An empty id clears the warning; a path warns only when it resolves to no node; a parameter
    // id warns when no parameter exists or its kind differs from a set expectation, e.g. an item
    // expecting continuousKind bound to a choice parameter (listKind) shows the mismatch text.
    if (newId.isEmpty())
        warning = {};
    else if (isPath)
        warning = resolvedNode.isValid() ? juce::String() : CanvasTexts::itemMissing;
    else if (parameter == nullptr)
        warning = CanvasTexts::parameterMissing;
    else if (expectedParameterKind != anyKind && classifyParameter (*parameter) != expectedParameterKind)
        warning = CanvasTexts::parameterTypeMismatch;

    showWarning (warning);

    // The old id is kept because parameterReleased and the final notification need it after
    // parameterId is overwritten; the old macro's listener goes before the release hook runs.
    const auto previousId = parameterId;
    leaveListenedMacro();
    parameterReleased (previousId);

    // An id that resolves to no node, a parameter id or an unresolved path, keeps the previous
    // connected node; only an empty id clears it.
    if (resolvedNode.isValid() || newId.isEmpty())
        connectedNode = resolvedNode;

    parameterId = newId;

    parameter = state.getParameter (newId);
    auto* processor = state.getProcessor();
    // The index stays -1 without a parameter, without a processor, or when the processor does not
    // list the parameter.
    parameterIndex = parameter != nullptr && processor != nullptr ? processor->getParameters().indexOf (parameter) : -1;

    // Only a macro takes this item as assignment listener, so its assignment changes re-run the
    // enablement.
    if (auto* macro = dynamic_cast<MacroParameter*> (parameter))
    {
        macro->addAssignmentListener (this);
        listenedMacro = macro;
    }

    reevaluateEnablement();
    updateParameter (newId);

    // Both macros are told because the binding moved from one to the other; rebinding the same id
    // notifies the same macro twice.
    notifyUseMayHaveChanged (state.getParameter (previousId));
    notifyUseMayHaveChanged (state.getParameter (newId));
}

void GuiItem::showWarning (const juce::String& text)
{
    // An empty text removes an existing overlay and relays out; with no overlay it does nothing.
    if (text.isEmpty())
    {
        if (warningOverlay != nullptr)
        {
            warningOverlay.reset();
            resized();
        }

        return;
    }

    // Assigning destroys any previous overlay, so the item has at most one.
    warningOverlay = std::make_unique<WarningOverlay> (text);
    addAndMakeVisible (*warningOverlay);
    resized();
}

void GuiItem::leaveListenedMacro()
{
    // The weak reference is null once the macro is deleted, so no call reaches a dead macro.
    if (auto* macro = listenedMacro.get())
        macro->removeAssignmentListener (this);

    listenedMacro = nullptr;
}

void GuiItem::reevaluateEnablement()
{
    // Without a controller the enabled state stays as it was.
    if (visibilityController != nullptr)
        setEnabled (visibilityController->evaluate());
}

void GuiItem::processorChanged (const juce::AudioProcessor::ChangeDetails&)
{
    // Re-running the binding with the unchanged style id re-checks it against the processor's
    // current parameters and recomputes the index.
    updateWarningOverlay (getStyleProperty (DesignIds::parameter).toString());

    if (visibilityController != nullptr)
        visibilityController->updateAttachment();
}

void GuiItem::macroAssignmentChanged()
{
    reevaluateEnablement();
}

void GuiItem::itemAboutToBeRemoved()
{
    updateWarningOverlay ({});

    if (createdByValue.isEmpty())
        return;

    auto creator = getCanvasState().getTreeForPath (createdByValue, true);
    // The property name is the text after the last colon: a value ending in ":Knob1" removes the
    // creator's "Knob1" property, undoably.
    const juce::Identifier property (createdByValue.fromLastOccurrenceOf (":", false, false));

    if (creator.isValid() && creator.hasProperty (property))
        creator.removeProperty (property, canvasBuilder.getUndoManager());
}

//==============================================================================
juce::String GuiItem::getControlledParameterID (juce::Point<int>)
{
    return configNode[DesignIds::parameter].toString();
}

float GuiItem::getAlphaWhenDisabled() const
{
    if (itemGroup == nullptr)
        return Mavrel::GuiItem::getAlphaWhenDisabled();

    if (!itemGroup->isEnabled())
        return itemGroup->getAlphaWhenDisabled();

    return (float) getStyleProperty (DesignIds::alphaWhenDisabled, false);
}

void GuiItem::rebindParameter()
{
    Mavrel::GuiItem::rebindParameter();

    if ((bool) getStyleProperty (CanvasIds::useFilmstrips))
        assetsUpdated();

    refreshImages();
    lookAndFeelChanged();
}

void GuiItem::nodePropertyChanged (const juce::Identifier& property)
{
    const auto value = getStyleProperty (property);
    // While properties are being applied, filmstrip changes only update the fields;
    // rebindParameter then calls assetsUpdated once when filmstrips are on.
    const auto rebinding = isApplyingProperties();

    if (property == CanvasIds::filmstrip)
    {
        filmstripAsset = getAssetForProperty (value);
        if (!rebinding)
            assetsUpdated();
    }
    else if (property == CanvasIds::numImagesInFilmstrip)
    {
        // Clamping before the cast keeps the conversion in range: 1e12 becomes the int maximum and
        // -3 becomes 0.
        numImagesInFilmstrip =
            (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), getStyleNumber (property));
        if (!rebinding)
            assetsUpdated();
    }
    else if (property == CanvasIds::flipFilmstrip)
    {
        flipFilmstrip = (bool) value;
        if (!rebinding)
            assetsUpdated();
    }
    else if (property == CanvasIds::useFilmstrips)
    {
        if (!rebinding)
            assetsUpdated();
    }
    else if (property == CanvasIds::connectedValue)
    {
        connectedValuePath = value.toString();

        // An empty path points the Value at a fresh one, so the item stops following any state
        // property.
        if (connectedValuePath.isEmpty())
            connectedValue.referTo (juce::Value());
        else
            connectedValue.referTo (getCanvasState().getPropertyAsValue (connectedValuePath));

        setConnectedValue (connectedValue, connectedValuePath.isNotEmpty());
    }
    else if (property == CanvasIds::createdByValue)
    {
        createdByValue = value.toString();
    }
    else if (property == CanvasIds::locked)
    {
        lockedFlag = (bool) value;
    }
    else
    {
        update (property);
    }
}

bool GuiItem::isStandalone() const
{
    // Grouping here depends on the direct parent's type, not on the group-identifier property.
    return !configNode.getParent().hasType (DesignIds::itemGroup);
}

void GuiItem::update (const juce::Identifier&)
{
    Mavrel::GuiItem::update();
}

void GuiItem::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == connectedNode)
        connectedNodePropertyChanged (property);

    Mavrel::GuiItem::valueTreePropertyChanged (tree, property);
}

void GuiItem::valueTreeParentChanged (juce::ValueTree& tree)
{
    // A move or removal of the connected node re-checks the binding, so the warning appears once
    // its path no longer resolves.
    if (tree == connectedNode)
        updateWarningOverlay (parameterId);

    // Only a move of the item's own node re-configures decorators, the new parent item's first.
    if (tree != configNode)
        return;

    if (auto* parentItem = dynamic_cast<Mavrel::GuiItem*> (getParentComponent()))
        parentItem->configureDecorator();

    configureDecorator();
}

void GuiItem::resized()
{
    Mavrel::GuiItem::resized();

    // The overlay is kept over the whole item after each layout, including those showWarning
    // triggers.
    if (warningOverlay != nullptr)
        warningOverlay->setBounds (getLocalBounds());
}

void GuiItem::fontUpdated (FontInfo&)
{
    if (auto* component = getWrappedComponent())
        component->resized();
}
} // namespace Tessavon::Pellomir
