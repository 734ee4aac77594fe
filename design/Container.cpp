/*
 * Implements the container item. It builds one child item per child of its config node, puts them
 * in an inner contents component shown by a viewport, and arranges them by the layout read from
 * its style. configureLayout reads the style and then calls updateLayout, which resizing and child
 * changes also call. updateLayout sizes the viewport to the client area, places the children for
 * the tabbed, contents or flexbox layout, and then lets each child lay itself out. The selected
 * tab is a Value fed by both the tab bar and an optional state property, and a timer repaints the
 * contents when any wrapped plot needs it.
 */
#include "design/Container.h"

#include "common/DesignVocabulary.h"
#include "design/GuiItemBorderDragger.h"
#include "design/LayoutKeys.h"
#include "design/MagicGUIBuilder.h"
#include "design/MagicPlotComponent.h"

#include <cmath>

namespace Mavrel
{
namespace
{
namespace Ids = Tessavon::DesignIds;
namespace Values = Tessavon::DesignValues;

constexpr int defaultTabHeight = 30;

// The nearest whole pixel, halves to even.
int nearestPixel (double value)
{
    // For example, 12.5 becomes 12 and 13.5 becomes 14.
    return (int) std::nearbyint (value);
}
} // namespace

//==============================================================================
Container::Scroller::Scroller (Container& ownerToUse)
    : owner (ownerToUse)
{
}

void Container::Scroller::paint (juce::Graphics& g)
{
    // Moving the origin back by the client position draws the decoration in owner coordinates, so
    // the part inside the viewport lines up with what the owner paints around it.
    g.setOrigin (-owner.getClientBounds().getPosition());
    owner.decorator.drawDecorator (g, owner.getLocalBounds());
}

//==============================================================================
Container::Container (MagicGUIBuilder& builderToUse, juce::ValueTree node)
    : GuiItem (builderToUse, std::move (node))
{
    addAndMakeVisible (scroller);
    // The viewport shows but does not own the contents, which is a member of this item.
    scroller.setViewedComponent (&contents, false);
    // Matched by removeListener in the destructor.
    currentTab.addListener (this);
}

Container::~Container()
{
    currentTab.removeListener (this);
    plotComponents.clear();

    // Children are destroyed last first while the contents component they sit in still exists.
    while (!children.empty())
        children.pop_back();

    tabBar.reset();
    stopTimer();
}

//==============================================================================
void Container::resized()
{
    // The border dragger, when present, covers the whole item.
    if (borderDragger != nullptr)
        borderDragger->setBounds (getLocalBounds());

    updateLayout();
}

void Container::configureLayout()
{
    // Every style value is read as text, so empty text means unset.
    const auto textOf = [this] (const juce::Identifier& name) { return getStyleProperty (name).toString(); };

    flexBox = ContainerLayout::readFlexBox (textOf);
    setFocusContainerType (LayoutKeys::parseFocusContainer (textOf (Ids::focusContainer)));

    for (auto& child : children)
        child->configureDecorator();

    setTitle (textOf (Ids::title));

    // Tabbed layout rebuilds the tab bar now. Any other value drops the bar and shows every child
    // again, undoing tab visibility. Values other than tabbed and contents mean flexbox.
    const auto display = textOf (Ids::display);
    if (display == Values::Display::tabbed)
    {
        layout = Layout::tabbed;
        updateTabs();
    }
    else
    {
        layout = display == Values::Display::contents ? Layout::contents : Layout::flexbox;
        tabBar.reset();
        for (auto& child : children)
            child->setVisible (true);
    }
    // This pass uses the tab height and tab selection already held; the values read below apply
    // from the next layout, except the scroll mode, which lays out again.
    updateLayout();

    const auto height = textOf (Ids::tabHeight);
    // An empty value restores the default height of 30.
    tabHeight = height.isEmpty() ? defaultTabHeight : LayoutKeys::parseLeadingInteger (height);

    if (const auto path = textOf (Ids::tabSelected); path.isNotEmpty())
        currentTab.referTo (builder.getMagicState().getPropertyAsValue (path, false));

    if (const auto rate = textOf (Ids::repaintHz); rate.isNotEmpty())
    {
        // The timer is only restarted when a rate is given; otherwise the stored rate, 30 by
        // default, stays.
        refreshRateHz = LayoutKeys::parseLeadingInteger (rate);
        updateContinuousRedraw();
    }

    if (const auto mode = textOf (Ids::scrollMode); mode.isNotEmpty())
    {
        // The current mode is passed as the fallback, so an unreadable mode keeps it.
        scrollMode = ContainerLayout::readScrollMode (mode, scrollMode);
        updateLayout();
    }
}

void Container::configureStyle()
{
    // Colours go into the decorator before the children style themselves.
    decorator.configureColours (builder, configNode);

    for (auto& child : children)
        child->configureStyle();
}

void Container::updateLayout()
{
    if (children.empty())
    {
        // With no children the viewport is hidden and nothing else is laid out.
        scroller.setVisible (false);
        return;
    }

    scroller.setVisible (true);
    scroller.backgroundColour = decorator.backgroundColour;
    // The viewport is opaque only for a fully opaque background, so only then is nothing painted
    // behind it.
    scroller.setOpaque (decorator.backgroundColour.getAlpha() == 255);

    if (layout != Layout::tabbed)
        tabBar.reset();

    const auto client = getClientBounds();
    scroller.setBounds (client);
    ContainerLayout::showScrollBars (scroller, scrollMode);

    switch (layout)
    {
        case Layout::tabbed:
            // The tab bar is rebuilt on each pass and takes at most tabHeight from the top. Each
            // child fills the rest: a client height of 200 and a tabHeight of 30 give children 170
            // pixels, starting 30 below the top. Without a bar, every child fills the client area.
            if (tabBar != nullptr)
            {
                contents.setBounds (client);
                updateTabs();
                const auto t = juce::jmin (client.getHeight(), tabHeight);
                tabBar->setBounds (client.getX(), client.getY(), client.getWidth(), t);
                for (auto& child : children)
                    child->setBounds (client.getX(), client.getY() + t, client.getWidth(), client.getHeight() - t);
            }
            else
            {
                for (auto& child : children)
                    child->setBounds (client);
            }
            break;

        case Layout::contents:
            contents.setBounds (client);
            for (auto& child : children)
            {
                // Absolute positions are pixels; the others are percent of the client extent. For
                // example, 25 percent of a 410-pixel width is 102.5, which rounds to 102.
                const auto place = [] (GuiItem::PositionValue position, int extent)
                { return nearestPixel (position.absolute ? position.value : position.value * extent * 0.01); };

                child->setBounds (client.getX() + place (child->getPosX(), client.getWidth()),
                                  client.getY() + place (child->getPosY(), client.getHeight()),
                                  place (child->getPosWidth(), client.getWidth()),
                                  place (child->getPosHeight(), client.getHeight()));
            }
            break;

        case Layout::flexbox:
            // Flex items are rebuilt from the children on each pass, in child order.
            flexBox.items.clear();
            for (auto& child : children)
                flexBox.items.add (child->getFlexItem());

            flexBox.performLayout (client.toFloat());

            if (scrollMode != ScrollMode::noScroll)
            {
                // When scrolling, the contents grow to the union of the client area and every
                // non-empty child, so the viewport can reach them all.
                auto area = client;
                for (auto& child : children)
                    if (child->getWidth() > 0 && child->getHeight() > 0)
                        area = area.getUnion (child->getBounds());

                contents.setBounds (area);

                // A shown bar then takes its thickness off the side it covers. For example, a
                // 200-pixel high area with an 8-pixel horizontal bar keeps 192. The flex box is
                // then laid out again in the smaller area.
                const auto thickness = scroller.getScrollBarThickness();
                if (scrollMode == ScrollMode::scrollHorizontal && scroller.isHorizontalScrollBarShown())
                    area.setHeight (area.getHeight() - juce::jmin (area.getHeight(), thickness));
                if (scrollMode == ScrollMode::scrollVertical && scroller.isVerticalScrollBarShown())
                    area.setWidth (area.getWidth() - juce::jmin (area.getWidth(), thickness));

                flexBox.performLayout (area.toFloat());
                contents.setBounds (area);
            }
            else
            {
                contents.setBounds (client);
            }
            break;
    }

    // Children lay out their own content after their bounds are set.
    for (auto& child : children)
        child->updateLayout();
}

//==============================================================================
std::unique_ptr<GuiItem> Container::createChildItem (const juce::ValueTree& node)
{
    auto item = builder.createGuiItem (node);
    if (item != nullptr)
    {
        contents.addAndMakeVisible (item.get());
        // Called after the item is in contents, so a nested container builds its children in
        // place. A null item is returned as it is for the caller to skip.
        item->createSubComponents();
    }
    return item;
}

void Container::createSubComponents()
{
    // Existing children are destroyed last first before one item is built per child node.
    while (!children.empty())
        children.pop_back();

    for (const auto& childNode : configNode)
        if (auto item = createChildItem (childNode))
            children.push_back (std::move (item));

    updateLayout();
    updateContinuousRedraw();
}

void Container::childAdded (juce::ValueTree child)
{
    // The listener also hears additions deeper in the tree; only direct children of this node are
    // handled here.
    if (child.getParent() != configNode)
        return;

    auto item = createChildItem (child);
    if (item == nullptr)
        return;

    // The item goes to its node's index, clamped to the current count. A node at index 5 with 3
    // items goes last, and a missing index of -1 becomes 0.
    const auto index = (size_t) juce::jmax (0, configNode.indexOf (child));
    children.insert (children.begin() + (std::ptrdiff_t) juce::jmin (index, children.size()), std::move (item));

    updateLayout();
    updateContinuousRedraw();
}

void Container::childRemoved (juce::ValueTree child, int)
{
    // Searches from the back and removes only the first match, then lays out again and rebuilds
    // the plot list.
    for (auto i = children.size(); i-- > 0;)
    {
        if (children[i]->getConfigNode() == child)
        {
            children.erase (children.begin() + (std::ptrdiff_t) i);
            updateLayout();
            updateContinuousRedraw();
            return;
        }
    }
}

//==============================================================================
GuiItem* Container::findItemWithId (const juce::String& id)
{
    // This item is checked first, then each child depth-first in order, and the first match wins.
    if (auto* found = GuiItem::findItemWithId (id))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemWithId (id))
            return found;

    return nullptr;
}

GuiItem* Container::findItemOfType (const juce::Identifier& type)
{
    if (auto* found = GuiItem::findItemOfType (type))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemOfType (type))
            return found;

    return nullptr;
}

GuiItem* Container::findItemForNode (const juce::ValueTree& node)
{
    if (auto* found = GuiItem::findItemForNode (node))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemForNode (node))
            return found;

    return nullptr;
}

GuiItem* Container::findItemWithProperty (const juce::Identifier& name, const juce::var& value)
{
    if (auto* found = GuiItem::findItemWithProperty (name, value))
        return found;

    for (auto& child : children)
        if (auto* found = child->findItemWithProperty (name, value))
            return found;

    return nullptr;
}

juce::Array<GuiItem*> Container::findItemsOfType (const juce::Identifier& type)
{
    // Collects this item's matches, then every descendant's, in child order.
    auto found = GuiItem::findItemsOfType (type);
    for (auto& child : children)
        found.addArray (child->findItemsOfType (type));
    return found;
}

//==============================================================================
void Container::setEditMode (bool shouldEdit)
{
    // Children switch mode before this container does.
    for (auto& child : children)
        child->setEditMode (shouldEdit);

    // Clicks on empty space of a container reach it in edit mode; the root never takes them.
    if (shouldEdit && configNode != builder.getGuiRootNode())
        contents.addMouseListener (this, false);
    else
        contents.removeMouseListener (this);

    GuiItem::setEditMode (shouldEdit);
}

void Container::rebindParameter()
{
    // Rebinding is passed to the children without calling the base version.
    for (auto& child : children)
        child->rebindParameter();
}

//==============================================================================
void Container::updateTabs()
{
    // Each call replaces the bar, so its tabs follow the current children.
    tabBar = std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop);
    contents.addAndMakeVisible (*tabBar);

    ContainerLayout::addTabs (*tabBar, children);

    tabBar->addChangeListener (this);
    // false sends no change message, so changeListenerCallback does not write back the value the
    // bar was set from.
    tabBar->setCurrentTabIndex ((int) currentTab.getValue(), false);
    showSelectedTab();
}

void Container::showSelectedTab()
{
    const auto selected = (int) currentTab.getValue();
    // Only the child at the selected index is shown; an index outside the children hides them all.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->setVisible ((int) i == selected);
}

void Container::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Writing currentTab also updates any bound state property and notifies valueChanged.
    currentTab = tabBar != nullptr ? tabBar->getCurrentTabIndex() : 0;
    showSelectedTab();
}

void Container::valueChanged (juce::Value& value)
{
    // Only changes to the tab value matter.
    if (value.refersToSameSourceAs (currentTab))
        showSelectedTab();
}

//==============================================================================
void Container::updateContinuousRedraw()
{
    // Holds weak references to the direct children that wrap a plot component, so deleted plots
    // drop out.
    plotComponents.clear();
    for (auto& child : children)
        if (auto* plot = dynamic_cast<MagicPlotComponent*> (child->getWrappedComponent()))
            plotComponents.emplace_back (plot);

    // With no plots the timer is left as it is.
    if (plotComponents.empty())
        return;

    // The interval is 1000 / rate in whole milliseconds, at least 1: 30 Hz gives 33 ms and 2000 Hz
    // gives 1 ms. A rate below 1 stops the timer.
    if (refreshRateHz < 1)
        stopTimer();
    else
        startTimer (juce::jmax (1, 1000 / refreshRateHz));
}

void Container::timerCallback()
{
    // needsRepaint is called on every live plot because it stands left of ||. A single repaint of
    // the contents then covers all of them.
    auto needsDrawing = false;
    for (const auto& component : plotComponents)
        if (auto* plot = dynamic_cast<MagicPlotComponent*> (component.get()))
            needsDrawing = plot->needsRepaint() || needsDrawing;

    if (needsDrawing)
        contents.repaint();
}
} // namespace Mavrel
