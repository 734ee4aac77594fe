/*
 * Builds the child items of a container node, keeps them in step with that node's children, and
 * lays them out. A child "ItemGroup" node adds its members as consecutive entries in the flat
 * children list, plus one group helper, so node indices are turned into flat positions before
 * inserting. configureLayout reads the style into a layout mode, tab height, repaint rate and
 * scroll mode. updateLayout then puts the scroller on the client bounds, arranges the children by
 * that mode and recurses into them. The selected tab lives in currentTab, which may be bound to a
 * canvas state property, and a timer repaints the content when a wrapped plot asks for it.
 */
#include "canvas/Container.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/ItemGroupHelper.h"
#include "common/DesignVocabulary.h"
#include "design/LayoutKeys.h"
#include "design/MagicPlotComponent.h"

#include <cmath>

namespace Tessavon::Pellomir
{
namespace
{
namespace Ids = DesignIds;
namespace Values = DesignValues;

// Used when "tab-height" is empty.
constexpr int defaultTabbarHeight = 30;

// The nearest whole pixel, halves to even.
int nearestEvenPixel (double value)
{
    // Under the default rounding mode, 12.5 gives 12 and 13.5 gives 14.
    return (int) std::nearbyint (value);
}

// A stored position in pixels: itself when absolute, else percent of the extent.
int placeInExtent (Mavrel::GuiItem::PositionValue position, int extent)
{
    // For example, a relative 25 in a width of 400 gives 100, and an absolute 37 stays 37.
    return nearestEvenPixel (position.absolute ? position.value : position.value * extent * 0.01);
}
} // namespace

//==============================================================================
Container::Scroller::Scroller (Container& ownerToUse)
    : owner (ownerToUse)
{
    setWantsKeyboardFocus (false); // the keyboard stays with the host
}

void Container::Scroller::paint (juce::Graphics& g)
{
    const auto client = owner.getClientBounds();
    // The decoration is drawn in the container's frame, shifted back by the client offset. With
    // the client at (10, 20) it starts at (-10, -20), so it lines up with what the container
    // paints around the scroller.
    owner.decorator.drawDecorator (g, {-client.getX(), -client.getY(), owner.getWidth(), owner.getHeight()});
}

//==============================================================================
Container::Container (CanvasBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    addAndMakeVisible (scroller);
    // Not owned by the scroller: contentComponent is a member of this container.
    scroller.setViewedComponent (&contentComponent, false);
    currentTab.addListener (this);
}

Container::~Container()
{
    // Teardown order: the tab listener and the plot references go first, then the children (each
    // loses this component listener), then the tab bar, and the content component is unhooked from
    // the scroller before the members are destroyed.
    currentTab.removeListener (this);
    plotComponents.clear();
    deleteAllChildren();
    tabbedButtons.reset();
    scroller.setViewedComponent (nullptr, false);

    while (!groupHelpers.empty())
        groupHelpers.pop_back();

    stopTimer();
}

//==============================================================================
void Container::resized()
{
    GuiItem::resized();
    updateLayout();
}

void Container::configureLayout()
{
    const auto textOf = [this] (const juce::Identifier& name) { return getStyleProperty (name).toString(); };

    flexBox = Mavrel::ContainerLayout::readFlexBox (textOf);
    setFocusContainerType (Mavrel::LayoutKeys::parseFocusContainer (textOf (Ids::focusContainer)));

    for (auto& child : children)
        child->configureDecorator();

    setTitle (textOf (Ids::title));

    // Read before the layout below, so that a changed height applies to it.
    const auto height = textOf (Ids::tabHeight);
    // An empty value gives 30. Otherwise the text is parsed by parseLeadingInteger.
    tabbarHeight = height.isEmpty() ? defaultTabbarHeight : Mavrel::LayoutKeys::parseLeadingInteger (height);

    const auto display = textOf (Ids::display);
    // Any other value, empty included, gives "contents", even though the member starts as flexbox.
    const auto mode = display == Values::Display::tabbed    ? Layout::tabbed
                      : display == Values::Display::flexbox ? Layout::flexbox
                                                            : Layout::contents;

    // A layout that is unchanged is rebuilt only while the builder is not saving positions.
    if (mode != layout || !builder.isSavingPosition())
    {
        layout = mode;

        if (layout == Layout::tabbed)
        {
            rebuildTabBar();
        }
        else
        {
            tabbedButtons.reset();
            // Leaving tabbed mode brings back the children that were hidden as other tabs. Only
            // the visibility switch and the shown state, or edit mode, decide visibility.
            restoreChildVisibility();
        }

        updateLayout();
    }

    if (const auto path = textOf (Ids::tabSelected); path.isNotEmpty())
        currentTab.referTo (getCanvasState().getPropertyAsValue (path, false));

    if (const auto rate = textOf (Ids::repaintHz); rate.isNotEmpty())
    {
        // The rate and the timer change only when "repaint-hz" is given.
        refreshRateHz = Mavrel::LayoutKeys::parseLeadingInteger (rate);
        updateRepaintTimer();
    }

    if (const auto scroll = textOf (Ids::scrollMode); scroll.isNotEmpty())
    {
        // The current mode is passed as the fallback for text that readScrollMode does not take.
        scrollMode = Mavrel::ContainerLayout::readScrollMode (scroll, scrollMode);
        updateLayout();
    }
}

void Container::restoreChildVisibility()
{
    const auto editing = builder.isEditModeOn();

    // In edit mode, items that are switched on but not shown stay visible so they can be edited.
    for (auto& child : children)
        child->setVisible (child->isVisibilitySwitchOn() && (child->isShown() || editing));
}

void Container::configureStyle()
{
    decorator.configureColours (builder, configNode);

    for (auto& child : children)
        child->configureStyle();
}

//==============================================================================
void Container::updateLayout()
{
    if (children.empty())
    {
        // With no children there is nothing to place, and the scroller is hidden.
        scroller.setVisible (false);
        return;
    }

    // Bringing each child to the front in turn makes z-order follow the children list, so the last
    // child ends up on top.
    for (auto& child : children)
        child->toFront (false);

    scroller.setVisible (true);
    // Opaque only when the background alpha is 255, so a translucent background still lets the
    // parent show through.
    scroller.setOpaque (decorator.backgroundColour.getAlpha() == 255);

    if (layout != Layout::tabbed)
        tabbedButtons.reset();

    const auto client = getClientBounds();
    scroller.setBounds (client);
    Mavrel::ContainerLayout::showScrollBars (scroller, scrollMode);

    switch (layout)
    {
        case Layout::tabbed:
            layOutTabs (client);
            break;
        case Layout::flexbox:
            layOutFlexbox (client);
            break;
        case Layout::contents:
            layOutContents (client);
            break;
    }

    // Children lay themselves out only after their own bounds are set above.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->updateLayout();
}

void Container::layOutTabs (juce::Rectangle<int> client)
{
    auto area = client.withZeroOrigin();
    contentComponent.setBounds (area);

    if (tabbedButtons != nullptr)
    {
        // The bar is made anew on every tabbed layout, so its tabs follow the current children.
        rebuildTabBar();
        // The strip is clamped to the client height. A 20-pixel client with a 30-pixel bar gives
        // the bar 20 pixels and the children a zero-height area.
        tabbedButtons->setBounds (area.removeFromTop (juce::jlimit (0, area.getHeight(), tabbarHeight)));
    }

    for (auto& child : children)
        child->setBounds (area);
}

void Container::layOutFlexbox (juce::Rectangle<int> client)
{
    flexBox.items.clear();
    for (auto& child : children)
        flexBox.items.add (child->getFlexItem());

    const auto area = client.withZeroOrigin();
    // The first pass fits the visible area. In a scrolling mode it only serves to find how far the
    // children reach.
    flexBox.performLayout (area.toFloat());

    if (scrollMode == ScrollMode::noScroll)
    {
        contentComponent.setBounds (area);
        return;
    }

    // The content grows to cover children that overflow the area.
    auto extent = unionWithChildren (area);
    contentComponent.setBounds (extent);

    const auto thickness = scroller.getScrollBarThickness();
    // Room is taken off the axis that does not scroll, for the scroll bar. A 300 x 200 extent with
    // 8-pixel bars scrolling horizontally becomes 300 x 192. jmin keeps the size from going
    // negative.
    if (scrollMode == ScrollMode::scrollHorizontal)
        extent.setHeight (extent.getHeight() - juce::jmin (extent.getHeight(), thickness));
    else if (scrollMode == ScrollMode::scrollVertical)
        extent.setWidth (extent.getWidth() - juce::jmin (extent.getWidth(), thickness));

    // The second pass lays the children out in the reduced extent.
    flexBox.performLayout (extent.toFloat());
    contentComponent.setBounds (extent);
}

void Container::layOutContents (juce::Rectangle<int> client)
{
    const auto width = client.getWidth();
    const auto height = client.getHeight();

    for (auto& child : children)
        child->setBounds (placeInExtent (child->getPosX(), width), placeInExtent (child->getPosY(), height),
                          placeInExtent (child->getPosWidth(), width), placeInExtent (child->getPosHeight(), height));

    const auto area = client.withZeroOrigin();
    // Only scrolling modes let the content grow past the client area to hold children placed
    // outside it.
    contentComponent.setBounds (scrollMode == ScrollMode::noScroll ? area : unionWithChildren (area));
}

juce::Rectangle<int> Container::unionWithChildren (juce::Rectangle<int> area) const
{
    for (const auto& child : children)
        if (child->getWidth() > 0 && child->getHeight() > 0)
            area = area.getUnion (child->getBounds());

    return area;
}

//==============================================================================
int Container::flatPositionOf (int nodeIndex) const
{
    int position = 0;

    for (int i = 0; i < nodeIndex; ++i)
    {
        const auto sibling = configNode.getChild (i);
        // For nodes [Slider, ItemGroup of 3, Label], index 2 maps to 1 + 3 = 4.
        position += sibling.hasType (Ids::itemGroup) ? sibling.getNumChildren() : 1;
    }

    // Clamped to the items actually built, since a node may have produced no item.
    return juce::jmin (position, (int) children.size());
}

void Container::childAdded (juce::ValueTree node)
{
    if (const auto index = configNode.indexOf (node); index >= 0)
    {
        const auto position = flatPositionOf (index);

        if (node.hasType (Ids::itemGroup))
            addGroup (node, position);
        else
            insertChildItem (node, position);

        return;
    }

    // Otherwise only nodes whose parent is an "ItemGroup" directly under this container are
    // handled.
    const auto group = node.getParent();

    if (!group.hasType (Ids::itemGroup) || group.getParent() != configNode)
        return;

    // The flat position of the group plus the node's index within the group.
    auto* item = insertChildItem (node, flatPositionOf (configNode.indexOf (group)) + group.indexOf (node));

    if (item == nullptr)
        return;

    // The new member joins the first helper bound to that group node.
    for (auto& helper : groupHelpers)
    {
        if (helper->getConfigNode() == group)
        {
            helper->addMember (item);
            break;
        }
    }
}

void Container::addGroup (const juce::ValueTree& groupNode, int position)
{
    auto* helper = groupHelpers.emplace_back (std::make_unique<ItemGroupHelper> (canvasBuilder, groupNode)).get();
    helper->setOwner (this);

    // A member that yields no item is not added to the helper, but the next member still takes
    // position + k; insertChildItem clamps it.
    for (int k = 0; k < groupNode.getNumChildren(); ++k)
        if (auto* item = insertChildItem (groupNode.getChild (k), position + k))
            helper->addMember (item);

    // Rebound once, after every member has joined.
    helper->rebindParameter();
}

GuiItem* Container::insertChildItem (const juce::ValueTree& node, int index)
{
    auto item = builder.createGuiItem (node);

    if (item == nullptr)
        return nullptr;

    // The builder's item creation has already built a container's own children.
    auto* created = item.get();
    contentComponent.addAndMakeVisible (created);
    // Listening lets componentVisibilityChanged hide pages of unselected tabs.
    created->addComponentListener (this);

    const auto at = (size_t) juce::jlimit (0, (int) children.size(), index);
    children.insert (children.begin() + (std::ptrdiff_t) at, std::move (item));

    // This runs on every insertion, so a group or a rebuild lays out once per item.
    updateLayout();
    updateRepaintTimer();

    return dynamic_cast<GuiItem*> (created);
}

void Container::childRemoved (juce::ValueTree node, int)
{
    if (node.hasType (Ids::itemGroup))
    {
        // The helper is dropped first. The removed group node still holds its members, which are
        // then matched to items one by one.
        for (auto i = groupHelpers.size(); i-- > 0;)
        {
            if (groupHelpers[i]->getConfigNode() == node)
            {
                groupHelpers.erase (groupHelpers.begin() + (std::ptrdiff_t) i);
                break;
            }
        }

        for (const auto& member : node)
            deleteLastChildFor (member);
    }
    else
    {
        deleteLastChildFor (node);
    }

    updateLayout();
    updateRepaintTimer();
}

void Container::deleteLastChildFor (const juce::ValueTree& node)
{
    // Searches from the back and deletes at most one item per call.
    for (auto i = children.size(); i-- > 0;)
    {
        if (children[i]->getConfigNode() == node)
        {
            deleteChildAt (i);
            return;
        }
    }
}

void Container::deleteChildAt (size_t index)
{
    // The item is out of the list and no longer sends to this container before it is destroyed.
    auto item = std::move (children[index]);
    children.erase (children.begin() + (std::ptrdiff_t) index);
    item->removeComponentListener (this);
    item.reset();
}

void Container::deleteAllChildren()
{
    while (!children.empty())
        deleteChildAt (children.size() - 1);
}

void Container::childOrderChanged()
{
    // Helpers are dropped before the items they refer to, then everything is rebuilt in node
    // order.
    while (!groupHelpers.empty())
        groupHelpers.pop_back();

    deleteAllChildren();

    for (const auto& childNode : configNode)
        childAdded (childNode);

    updateLayout();
    updateRepaintTimer();
}

//==============================================================================
Mavrel::GuiItem* Container::findItemWithId (const juce::String& id)
{
    if (auto* found = Mavrel::GuiItem::findItemWithId (id))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemWithId (id))
            return found;

    // Group helpers are checked only after this item and all nested children, and they are matched
    // on their "id" property.
    for (auto& helper : groupHelpers)
        if (helper->getConfigNode()[Ids::id].toString() == id)
            return helper.get();

    return nullptr;
}

Mavrel::GuiItem* Container::findItemOfType (const juce::Identifier& type)
{
    // Unlike the other lookups, group helpers are not searched here.
    if (auto* found = Mavrel::GuiItem::findItemOfType (type))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemOfType (type))
            return found;

    return nullptr;
}

Mavrel::GuiItem* Container::findItemForNode (const juce::ValueTree& node)
{
    if (auto* found = Mavrel::GuiItem::findItemForNode (node))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemForNode (node))
            return found;

    for (auto& helper : groupHelpers)
        if (helper->getConfigNode() == node)
            return helper.get();

    return nullptr;
}

Mavrel::GuiItem* Container::findItemWithProperty (const juce::Identifier& name, const juce::var& value)
{
    if (auto* found = Mavrel::GuiItem::findItemWithProperty (name, value))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemWithProperty (name, value))
            return found;

    for (auto& helper : groupHelpers)
        if (helper->getConfigNode()[name] == value)
            return helper.get();

    return nullptr;
}

//==============================================================================
void Container::setEditMode (bool shouldEdit)
{
    for (auto& child : children)
        child->setEditMode (shouldEdit);

    if (shouldEdit)
        contentComponent.addMouseListener (this, false);
    else
        contentComponent.removeMouseListener (this);

    GuiItem::setEditMode (shouldEdit);
}

bool Container::isMovable() const
{
    // The root node's container cannot be moved.
    return configNode != builder.getGuiRootNode();
}

void Container::itemAboutToBeRemoved()
{
    GuiItem::itemAboutToBeRemoved();

    for (auto& child : children)
        if (auto* item = dynamic_cast<GuiItem*> (child.get()))
            item->itemAboutToBeRemoved();
}

juce::ReferenceCountedArray<Asset> Container::getUsedAssets (bool recursive)
{
    auto used = GuiItem::getUsedAssets (recursive);

    if (recursive)
        for (auto& child : children)
            if (auto* item = dynamic_cast<GuiItem*> (child.get()))
                used.addArray (item->getUsedAssets (true));

    return used;
}

//==============================================================================
void Container::rebuildTabBar()
{
    auto bar = std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop);
    // Assigning the new bar destroys the old one.
    tabbedButtons = std::move (bar);
    contentComponent.addAndMakeVisible (*tabbedButtons);

    Mavrel::ContainerLayout::addTabs (*tabbedButtons, children);

    tabbedButtons->addChangeListener (this);
    // Set without a change message, so changeListenerCallback does not write the value back.
    tabbedButtons->setCurrentTabIndex ((int) currentTab.getValue(), false);
    showSelectedTab();
}

void Container::showSelectedTab()
{
    const auto selected = currentTab.getValue();

    // The tab value is compared as a var. A value outside 0 to size - 1 hides every child.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->setVisible (selected == juce::var ((int) i));
}

void Container::componentVisibilityChanged (juce::Component& component)
{
    if (layout != Layout::tabbed || !component.isVisible())
        return;

    const auto selected = currentTab.getValue();

    // Re-hides a child that showed itself while it is not the selected tab. The selected child is
    // left alone, so this does not fight showSelectedTab.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == &component && selected != juce::var ((int) i))
            component.setVisible (false);
}

void Container::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Writing the value also updates any state property bound by "tab-selected". With no tab bar
    // it resets to 0.
    currentTab = tabbedButtons != nullptr ? tabbedButtons->getCurrentTabIndex() : 0;
    showSelectedTab();
}

void Container::valueChanged (juce::Value& value)
{
    // Only changes to the tab value matter here.
    if (value.refersToSameSourceAs (currentTab))
        showSelectedTab();
}

//==============================================================================
void Container::updateRepaintTimer()
{
    stopTimer();
    plotComponents.clear();

    // Weak references keep a deleted plot from dangling until the next rescan.
    for (auto& child : children)
        if (auto* plot = dynamic_cast<Mavrel::MagicPlotComponent*> (child->getWrappedComponent()))
            plotComponents.emplace_back (plot);

    // A rate of 0 or below, or no plots, leaves the timer stopped.
    if (!plotComponents.empty() && refreshRateHz > 0)
        startTimerHz (refreshRateHz);
}

void Container::timerCallback()
{
    for (const auto& component : plotComponents)
    {
        // One plot that needs a repaint is enough to repaint the whole content once per tick.
        if (auto* plot = dynamic_cast<Mavrel::MagicPlotComponent*> (component.get());
            plot != nullptr && plot->needsRepaint())
        {
            contentComponent.repaint();
            return;
        }
    }
}
} // namespace Tessavon::Pellomir
