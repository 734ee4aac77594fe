#pragma once

#include "canvas/GuiItem.h"
#include "design/ContainerLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessavon::Pellomir
{
class CanvasBuilder;
class ItemGroupHelper;

/** The item of a "View" node below the root: it makes one child item per child node, spreading
    the members of an "ItemGroup" child node among its own children (flat order) and keeping one
    group item per such node, and follows nodes added, removed and reordered. It lays its children
    out inside a scroll view by their stored positions ("contents"), as a flex box ("flexbox") or as
    tabs under a tab bar ("tabbed"), keeps the selected tab in a value that "tab-selected" binds to
    the canvas state, and repaints plot displays among its children at "repaint-hz". Child bounds
    are relative to the content component, whose origin is the client area's.
    Message thread only. */
class Container : public GuiItem,
                  public juce::Value::Listener,
                  public juce::ChangeListener,
                  public juce::Timer,
                  public juce::ComponentListener
{
public:
    using Layout = Mavrel::ContainerLayout::Layout;
    using ScrollMode = Mavrel::ContainerLayout::ScrollMode;

    /** The scroll view of the children. It paints its container's decoration behind them, lined
        up with the decoration the container paints around it. */
    class Scroller : public juce::Viewport
    {
    public:
        explicit Scroller (Container& owner);
        void paint (juce::Graphics& g) override;

    private:
        Container& owner;
    };

    /** Builds no children: the builder's item creation calls childOrderChanged once configured. */
    Container (CanvasBuilder& builder, juce::ValueTree node);
    ~Container() override;

    //==============================================================================
    void resized() override;
    juce::Component* getWrappedComponent() override { return nullptr; }
    void configureLayout() override;
    void configureStyle() override;
    Mavrel::GuiItem* findItemWithId (const juce::String& id) override;
    Mavrel::GuiItem* findItemOfType (const juce::Identifier& type) override;
    bool isContainer() const override { return true; }

    /** Deletes every group and child item and makes them again from the node's children. */
    void childOrderChanged();
    void createSubComponents() override { childOrderChanged(); }

    /** Makes the item, or the members of an "ItemGroup" node, for a child node, or for a node added
        to an "ItemGroup" child node; ignores other nodes. */
    void childAdded (juce::ValueTree node) override;

    /** Deletes the item of a removed child node, or the group and member items of an "ItemGroup". */
    void childRemoved (juce::ValueTree node, int formerIndex) override;
    void updateLayout() override;
    juce::Point<int> getChildOrigin() const override { return {}; }
    Mavrel::GuiItem* findItemForNode (const juce::ValueTree& node) override;
    Mavrel::GuiItem* findItemWithProperty (const juce::Identifier& name, const juce::var& value) override;
    void setEditMode (bool shouldEdit) override;
    bool isMovable() const override;
    void itemAboutToBeRemoved() override;
    juce::ReferenceCountedArray<Asset> getUsedAssets (bool recursive) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value& value) override;
    void timerCallback() override;

    /** Keeps the pages of other tabs hidden when an item shows itself again. */
    void componentVisibilityChanged (juce::Component& component) override;

    //==============================================================================
    /** Makes the item of the node and inserts it at the index (clamped) of the children; null when
        the builder makes none or the item is not a canvas item. */
    GuiItem* insertChildItem (const juce::ValueTree& node, int index);

    /** A new tab bar with one tab per child, showing the selected one. */
    void rebuildTabBar();

    /** Shows the child whose index equals the current tab and hides the others. */
    void showSelectedTab();

    /** Watches the plot displays that direct children wrap and repaints at the refresh rate. */
    void updateRepaintTimer();

    //==============================================================================
    Layout getLayout() const noexcept { return layout; }
    ScrollMode getScrollMode() const noexcept { return scrollMode; }
    int getTabbarHeight() const noexcept { return tabbarHeight; }
    int getRefreshRateHz() const noexcept { return refreshRateHz; }
    const juce::FlexBox& getFlexBox() const noexcept { return flexBox; }
    juce::Value& getCurrentTab() noexcept { return currentTab; }
    juce::TabbedButtonBar* getTabBar() const noexcept { return tabbedButtons.get(); }
    juce::Component& getContentComponent() noexcept { return contentComponent; }
    Scroller& getScroller() noexcept { return scroller; }
    const std::vector<std::unique_ptr<Mavrel::GuiItem>>& getChildItems() const noexcept { return children; }
    const std::vector<std::unique_ptr<ItemGroupHelper>>& getGroupHelpers() const noexcept { return groupHelpers; }

private:
    /** The flat index of the node's child at `nodeIndex`: one per child node before it, the member
        count for an "ItemGroup". */
    int flatPositionOf (int nodeIndex) const;
    void addGroup (const juce::ValueTree& groupNode, int position);
    void deleteChildAt (size_t index);
    void deleteLastChildFor (const juce::ValueTree& node);
    void deleteAllChildren();
    void layOutTabs (juce::Rectangle<int> client);
    void layOutFlexbox (juce::Rectangle<int> client);
    void layOutContents (juce::Rectangle<int> client);
    juce::Rectangle<int> unionWithChildren (juce::Rectangle<int> area) const;
    void restoreChildVisibility();

    std::vector<std::unique_ptr<ItemGroupHelper>> groupHelpers;
    juce::Value currentTab{juce::var (0)};
    int tabbarHeight = 30;
    int refreshRateHz = 30;
    Layout layout = Layout::flexbox;
    juce::FlexBox flexBox;
    ScrollMode scrollMode = ScrollMode::noScroll;
    juce::Component contentComponent;
    Scroller scroller{*this};
    std::unique_ptr<juce::TabbedButtonBar> tabbedButtons;
    std::vector<std::unique_ptr<Mavrel::GuiItem>> children;
    std::vector<juce::WeakReference<juce::Component>> plotComponents;

    JUCE_DECLARE_NON_COPYABLE (Container)
};
} // namespace Tessavon::Pellomir
