/*
 * Implements the behaviour shared by design items. Each item listens to its own config node and to
 * the current style tree, and answers a change by rebinding, updating its visibility,
 * reconfiguring its component, or re-running configureDecorator on its parent item or itself.
 * configureDecorator is the main path: it reads style values through the builder's stylesheet into
 * the decorator, the wrapped component, the flex item, the stored position and the colour table,
 * then applies the edit mode. Visibility combines the node's "shown" value, a switch that may be
 * bound to the builder's state, enablement and edit mode, and it drives the animation helper.
 * Selected items in edit mode get draggers, and the end of a border drag saves the position
 * asynchronously.
 */
#include "design/GuiItem.h"

#include "design/GuiItemBorderDragger.h"

#include "common/DesignVocabulary.h"
#include "design/MagicGUIBuilder.h"
#include "design/Stylesheet.h"

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;

// Smallest client width and height, in pixels, at which the wrapped component stays visible.
constexpr int minimumVisibleContent = 3;
constexpr int dragHoverTextLines = 3;
// Alpha of a disabled item in edit mode, so it remains findable there.
constexpr float disabledAlphaInEditMode = 0.4f;
} // namespace

//==============================================================================
const juce::String GuiItem::selectedDragDescription{"selected"};
const juce::String GuiItem::dragTransactionName{"Drag component position"};

GuiItem::GuiItem (MagicGUIBuilder& builderToUse, juce::ValueTree node)
    : builder (builderToUse)
    , configNode (std::move (node))
    , flexItem (juce::FlexItem (*this).withFlex (1.0f))
    , versionAdded (configNode[Ids::versionAdded])
{
    setOpaque (false);
    // The item itself ignores clicks while its children, the wrapped widget included, get them;
    // setEditMode swaps this.
    setInterceptsMouseClicks (false, true);

    configNode.addListener (this);
    builder.getStylesheet().getCurrentStyle().addListener (this);

    // An item created for a node that is already selected gets its handles straight away.
    setDraggable (builder.getSelectedNodes().contains (configNode));
}

GuiItem::~GuiItem()
{
    builder.getStylesheet().getCurrentStyle().removeListener (this);
    configNode.removeListener (this);
    // Cancelling the pending update keeps a queued position save from reaching an item that is
    // being destroyed.
    cancelPendingUpdate();
}

//==============================================================================
juce::String GuiItem::getTypeDisplayName() const
{
    return configNode.isValid() ? configNode.getType().toString() : juce::String();
}

juce::String GuiItem::getPropertyDisplayName (const juce::String& propertyName) const
{
    // Unknown names give an empty text; a known one falls back to its property name when it has no
    // display name.
    if (!colourTable.contains (propertyName))
        return {};

    const auto entry = colourTable[propertyName];
    return entry.displayName.isNotEmpty() ? entry.displayName : entry.name;
}

GuiItem* GuiItem::findItemWithId (const juce::String& id)
{
    // A plain item tests only itself and returns null when its node does not match.
    return configNode[Ids::id].toString() == id ? this : nullptr;
}

GuiItem* GuiItem::findItemOfType (const juce::Identifier& type)
{
    return configNode.getType() == type ? this : nullptr;
}

GuiItem* GuiItem::findItemForNode (const juce::ValueTree& node)
{
    return node == configNode ? this : nullptr;
}

GuiItem* GuiItem::findItemWithProperty (const juce::Identifier& name, const juce::var& value)
{
    return configNode[name] == value ? this : nullptr;
}

juce::Array<GuiItem*> GuiItem::findItemsOfType (const juce::Identifier& type)
{
    juce::Array<GuiItem*> found;
    if (configNode.getType() == type)
        found.add (this);
    return found;
}

float GuiItem::getAlphaWhenDisabled() const
{
    return (float) getStyleProperty (Ids::alphaWhenDisabled, true);
}

juce::Rectangle<int> GuiItem::getClientBounds() const
{
    return decorator.getClientBounds (getLocalBounds()).client;
}

juce::String GuiItem::getDragDescription (const juce::MouseEvent&) const
{
    return selectedDragDescription;
}

bool GuiItem::isMovable() const
{
    // The root node is never movable.
    return configNode != builder.getGuiRootNode();
}

bool GuiItem::isGroupedWith (const GuiItem& other) const
{
    const auto otherParameter = other.configNode[Ids::parameter].toString();
    // Items with an empty parameter are never grouped, not even with each other; two items bound
    // to the same parameter id are.
    return otherParameter.isNotEmpty() && configNode[Ids::parameter].toString() == otherParameter;
}

//==============================================================================
bool GuiItem::hitTest (int x, int y)
{
    // In edit mode the whole item, decoration included, takes hits so it can be selected and
    // dragged. Otherwise only the client area does, and clicks on the margins go through.
    return builder.isEditModeOn() || getClientBounds().contains (x, y);
}

void GuiItem::enablementChanged()
{
    // Enablement changes the alpha through updateVisibility.
    updateVisibility();
}

void GuiItem::paint (juce::Graphics& g)
{
    decorator.drawDecorator (g, getLocalBounds());
}

void GuiItem::paintOverChildren (juce::Graphics& g)
{
    if (dragHoverText.isEmpty())
        return;

    g.setColour (juce::Colours::red);
    // Up to three lines of red text, centred and scaled to fit the item.
    g.drawFittedText (dragHoverText, getLocalBounds(), juce::Justification::centred, dragHoverTextLines, 0.0f);
}

void GuiItem::resized()
{
    // The border dragger always covers the whole item, so its handles follow every resize.
    if (borderDragger != nullptr)
        borderDragger->setBounds (getLocalBounds());

    if (auto* component = getWrappedComponent())
    {
        const auto content = getClientBounds();
        // Content of 2 by 50 pixels hides the widget; its bounds are still set, so it reappears
        // once the content is large enough.
        component->setVisible (content.getWidth() >= minimumVisibleContent
                               && content.getHeight() >= minimumVisibleContent);
        component->setBounds (content);
    }
}

//==============================================================================
juce::var GuiItem::getStyleProperty (const juce::Identifier& name, bool inherit) const
{
    return builder.getStylesheet().getStyleProperty (name, configNode, inherit);
}

void GuiItem::addColourEntry (const juce::String& name, int colourId, juce::Colour defaultColour,
                              const juce::String& displayName, const juce::String& group)
{
    // set replaces an earlier entry of the same name.
    colourTable.set (name, {name, colourId, displayName, defaultColour, group});
    colourNames.add (name);
}

juce::StringArray GuiItem::getColourPropertyNames() const
{
    juce::StringArray names;
    // Walks the hash map, so the names come in the map's order and not in the order they were
    // added.
    for (juce::HashMap<juce::String, ColourEntry>::Iterator entry (colourTable); entry.next();)
        if (isPropertyVisible (entry.getKey()))
            names.addIfNotAlreadyThere (entry.getKey());
    return names;
}

void GuiItem::setEditMode (bool shouldEdit)
{
    // In edit mode the item takes clicks and the widget takes none, so clicks select the item
    // instead of working the widget; outside edit mode the reverse holds.
    setInterceptsMouseClicks (shouldEdit, true);
    if (auto* wrapped = getWrappedComponent())
        wrapped->setInterceptsMouseClicks (!shouldEdit, !shouldEdit);
    updateVisibility();
    // Visibility is settled before derived items react to the new mode.
    editModeChanged (shouldEdit);
}

void GuiItem::setDraggable (bool shouldBeDraggable)
{
    borderDragger.reset();
    // Existing draggers are dropped first, so each call starts from no handles.
    componentDragger.reset();

    // The root item never gets handles.
    if (!shouldBeDraggable || configNode == builder.getGuiRootNode())
        return;

    // Every draggable item gets a move dragger; only resizable ones go on to a border frame.
    componentDragger = std::make_unique<juce::ComponentDragger>();

    if (!isResizable())
        return;

    borderDragger = std::make_unique<BorderDragger> (*this);
    auto* frame = borderDragger.get();
    // The callbacks check this pointer, so they do nothing once the item is gone.
    const SafePointer<GuiItem> item (this);

    frame->onDragStart = [item]
    {
        if (item != nullptr)
            if (auto* undo = item->builder.getUndoManager())
                undo->beginNewTransaction (dragTransactionName);
    };
    frame->onDragging = [item, frame]
    {
        if (item != nullptr)
            item->borderDragged (frame->getChangeOfBounds());
    };
    frame->onDragEnd = [item]
    {
        if (item != nullptr)
            item->triggerAsyncUpdate();
    };

    frame->setBounds (getLocalBounds());
    addAndMakeVisible (frame);
}

compat::AnimatorSetBuilder GuiItem::createItemAnimation (bool forward)
{
    return compat::AnimatorSetBuilder (createValueAnimation (forward).build());
}

GuiItem* GuiItem::findParentItem() const
{
    return findParentComponentOfClass<GuiItem>();
}

//==============================================================================
void GuiItem::configureDecorator()
{
    auto& stylesheet = builder.getStylesheet();

    // A look and feel is applied only when the stylesheet gives one; otherwise the previous one
    // stays.
    if (auto* lookAndFeel = stylesheet.getLookAndFeel (configNode))
        setLookAndFeel (lookAndFeel);

    // The decorator is read first because client bounds, and so every later layout step, depend on
    // it.
    decorator.readStyle (stylesheet, configNode);
    configureComponent();
    configureFlexItem();
    configurePosition (configNode);
    configureStyle();
    configureLayout();
    // The edit mode comes last so its visibility update sees the new style and visibility binding.
    setEditMode (builder.isEditModeOn());
    repaint();
}

void GuiItem::configureFlexItem()
{
    // Starting from a fresh flex item drops values set by earlier styles.
    flexItem = juce::FlexItem (*this).withFlex (1.0f);

    const auto readNumber = [this] (const juce::Identifier& name, float& field)
    {
        // A void value leaves the field as it is: a missing "flex-grow" keeps the grow of 1 from
        // withFlex.
        if (const auto value = getStyleProperty (name); !value.isVoid())
            field = (float) value;
    };

    readNumber (Ids::minWidth, flexItem.minWidth);
    readNumber (Ids::maxWidth, flexItem.maxWidth);
    readNumber (Ids::minHeight, flexItem.minHeight);
    readNumber (Ids::maxHeight, flexItem.maxHeight);
    readNumber (Ids::width, flexItem.width);
    readNumber (Ids::height, flexItem.height);
    readNumber (Ids::flexGrow, flexItem.flexGrow);
    readNumber (Ids::flexShrink, flexItem.flexShrink);

    if (const auto order = getStyleProperty (Ids::flexOrder); !order.isVoid())
        flexItem.order = (int) order;

    namespace Align = Tessavon::DesignValues::FlexAlign;
    const auto alignSelf = getStyleProperty (Ids::flexAlignSelf).toString();
    // An empty or unknown text gives stretch.
    if (alignSelf == Align::start)
        flexItem.alignSelf = juce::FlexItem::AlignSelf::flexStart;
    else if (alignSelf == Align::end)
        flexItem.alignSelf = juce::FlexItem::AlignSelf::flexEnd;
    else if (alignSelf == Align::center)
        flexItem.alignSelf = juce::FlexItem::AlignSelf::center;
    else if (alignSelf == Align::automatic)
        flexItem.alignSelf = juce::FlexItem::AlignSelf::autoAlign;
    else
        flexItem.alignSelf = juce::FlexItem::AlignSelf::stretch;
}

void GuiItem::configureComponent()
{
    auto* component = getWrappedComponent();
    if (component == nullptr)
        return;

    component->setComponentID (configNode[Ids::id].toString());

    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (component))
    {
        const auto tooltip = getStyleProperty (Ids::tooltip).toString();
        // An empty tooltip leaves any earlier tooltip in place.
        if (tooltip.isNotEmpty())
            tooltipClient->setTooltip (tooltip);
    }

    component->setAccessible (getStyleProperty (Ids::accessibility));
    component->setTitle (getStyleProperty (Ids::title).toString());
    component->setDescription (getStyleProperty (Ids::description).toString());
    component->setHelpText (getStyleProperty (Ids::helpText).toString());
    component->setExplicitFocusOrder (getStyleProperty (Ids::focusOrder));

    // Replaced on each call, so the switch's changes call updateVisibility once.
    visibilityListener.onChange = [this] (juce::Value&) { updateVisibility(); };

    const auto path = getStyleProperty (Ids::visibility, true);
    // A non-empty path binds the switch to the builder's state property; otherwise it is a
    // detached value set to true.
    if (path.isString() && path.toString().isNotEmpty())
    {
        visibility.referTo (builder.getMagicState().getPropertyAsValue (path.toString(), false));
    }
    else
    {
        visibility.referTo (juce::Value());
        visibility.setValue (true);
    }
}

void GuiItem::configurePosition (const juce::ValueTree& node)
{
    const auto& stylesheet = builder.getStylesheet();
    const auto valueOf = [&] (const juce::Identifier& name) { return stylesheet.getStyleProperty (name, node); };

    // x and y default to 0; width and height default to getDefaultBounds, 100 by 100 unless
    // overridden.
    posX = readPositionValue (valueOf (Ids::posX), 0.0);
    posY = readPositionValue (valueOf (Ids::posY), 0.0);

    const auto defaults = getDefaultBounds();
    posWidth = readPositionValue (valueOf (Ids::posWidth), defaults.getWidth());
    posHeight = readPositionValue (valueOf (Ids::posHeight), defaults.getHeight());
}

GuiItem::PositionValue GuiItem::readPositionValue (const juce::var& value, double defaultValue) const
{
    if (value.isVoid())
    {
        // A missing value counts as pixels only when the builder's default display is "contents";
        // otherwise a missing width becomes 100 percent.
        const auto display = builder.getPropertyDefault (Ids::display, {}).toString();
        return {display == Tessavon::DesignValues::Display::contents, defaultValue};
    }

    const auto text = value.toString();
    // "50%" gives {false, 50}, because getDoubleValue reads the leading number; "120" gives {true,
    // 120}.
    return {!text.endsWithChar ('%'), text.getDoubleValue()};
}

void GuiItem::updateVisibility()
{
    shown = getStyleProperty (Ids::shown);
    const bool disappearing = getStyleProperty (Ids::disappearing);
    const auto editing = builder.isEditModeOn();
    const auto visible = (bool) visibility.getValue() && (shown || editing);
    const auto enabled = isEnabled();

    // Hover fading and item animation stay off in edit mode.
    animationHelper.active = !editing;

    // Shown and enabled gives 1. Disabled gives 0.4 in edit mode, 0 when disappearing, and the
    // "alpha-when-disabled" style otherwise. Not shown gives 0.
    if (!shown)
        setAlpha (0.0f);
    else if (enabled)
        setAlpha (1.0f);
    else if (editing)
        setAlpha (disabledAlphaInEditMode);
    else
        setAlpha (disappearing ? 0.0f : getAlphaWhenDisabled());

    // Zero alpha also hides the component, so it takes no hits.
    setVisible (visible && getAlpha() > 0.0f);

    // Fading applies only to items that are visible, disappearing and enabled.
    animationHelper.fadeEnabled = visible && disappearing && enabled;
    animationHelper.updateRegistration();

    if (animationHelper.fadeEnabled)
    {
        auto* underMouse = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        auto* hoveredItem = underMouse != nullptr ? underMouse->findParentComponentOfClass<GuiItem>() : nullptr;

        // While the pointer is over an item of the same group, the item keeps its current alpha.
        if (hoveredItem != nullptr && isGroupedWith (*hoveredItem))
            return;

        // Otherwise a disappearing item starts out at alpha 0 but stays visible, unless a derived
        // item prevents the fade.
        if (!builder.isEditModeOn() && !preventsFadeOut())
            setAlpha (0.0f);
    }
    else
    {
        // Ends any fade in progress, so the alpha set above stays.
        animationHelper.stopFade();
    }
}

void GuiItem::configureStyle()
{
    // The decorator's colours are set even when there is no widget.
    decorator.configureColours (builder, configNode);

    auto* component = getWrappedComponent();
    if (component == nullptr)
        return;

    const auto& stylesheet = builder.getStylesheet();

    for (juce::HashMap<juce::String, ColourEntry>::Iterator it (colourTable); it.next();)
    {
        const auto& entry = it.getValue();
        // inheritsColours decides whether the styles of enclosing items count.
        const auto text = getStyleProperty (entry.name, inheritsColours()).toString();

        // The style text wins, then a default with any alpha. Without either the colour id is
        // removed, so the widget's look and feel applies.
        if (text.isNotEmpty())
            component->setColour (entry.colourId, stylesheet.parseColour (text));
        else if (entry.defaultColour.getAlpha() != 0)
            component->setColour (entry.colourId, entry.defaultColour);
        else
            component->removeColour (entry.colourId);
    }
}

void GuiItem::rebindParameter()
{
    // isApplyingProperties reports true until this call returns.
    const juce::ScopedValueSetter<bool> applying (applyingProperties, true);

    juce::Array<juce::Identifier> names;
    for (const auto& property : getSettableProperties())
        names.addIfNotAlreadyThere (property.name);

    // Names come from the settable properties and the node's own properties, each once.
    for (int i = 0; i < configNode.getNumProperties(); ++i)
    {
        const auto name = configNode.getPropertyName (i);
        if (name.isValid())
            names.addIfNotAlreadyThere (name);
    }

    const auto parameter = getStyleProperty (Ids::parameter);
    // The parameter is bound before the other properties are replayed, and it is skipped in the
    // replay. A non-string parameter leaves the binding as it is.
    if (parameter.isString())
        bindToParameter (parameter.toString());

    for (const auto& name : names)
        if (name != Ids::parameter)
            nodePropertyChanged (name);

    animationHelper.itemAnimationEnabled = wantsItemAnimation();
    animationHelper.updateRegistration();
}

//==============================================================================
void GuiItem::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes are seen both from the config node and from the style tree, so the first branch
    // applies to either.
    if (property == Ids::itemClass)
        rebindParameter();
    else if (property == Ids::parameter)
        bindToParameter (getStyleProperty (Ids::parameter).toString());
    else if (property == Ids::shown || property == Ids::disappearing)
        updateVisibility();
    else if (property == Ids::tooltipText)
        configureComponent();
    else
        nodePropertyChanged (property);

    if (tree == configNode)
    {
        const auto isPosition =
            property == Ids::posX || property == Ids::posY || property == Ids::posWidth || property == Ids::posHeight;

        // While the builder saves positions, only the four position values are re-read, without a
        // full reconfigure.
        if (isPosition && builder.isSavingPosition())
        {
            configurePosition (configNode);
            return;
        }

        // Reconfigures the enclosing item if there is one, else this item.
        if (auto* parentItem = findParentItem())
            parentItem->configureDecorator();
        else
            configureDecorator();

        return;
    }

    const auto classes = builder.getStylesheet().getCurrentStyle().getChildWithName (Ids::classes);
    // A change anywhere under the stylesheet's classes reconfigures this item when its class text
    // contains the changed node's type name. The test is on substrings, so "btn" matches
    // "btnLarge".
    if (classes.isValid() && tree.isAChildOf (classes)
        && configNode[Ids::itemClass].toString().contains (tree.getType().toString()))
        configureDecorator();
}

void GuiItem::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Only direct children of the item's own node are passed on; deeper changes are ignored here.
    if (parent == configNode)
        childAdded (child);
}

void GuiItem::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex)
{
    if (parent == configNode)
        childRemoved (child, formerIndex);
}

void GuiItem::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    // A reorder rebuilds the sub-components.
    if (parent == configNode)
        createSubComponents();
}

void GuiItem::valueTreeParentChanged (juce::ValueTree& tree)
{
    // Parent changes of descendant trees are ignored.
    if (tree != configNode)
        return;

    if (auto* parentItem = findParentItem())
        parentItem->configureDecorator();
    else
        configureDecorator();
}
} // namespace Mavrel
