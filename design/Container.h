#pragma once

#include "design/ContainerLayout.h"
#include "design/GuiItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Mavrel
{
/** The item of a "View" node. It keeps the items of the node's children in an inner component
    that a viewport shows, and lays them out by their stored positions ("contents"), as a flex box
    ("flexbox", the default) or as tabs ("tabbed"). It follows children added to and removed from
    its node, passes edit mode and rebinding on to its children, and repaints the plot displays
    among them at a fixed rate when their sources have new data. Message thread only. */
class Container : public GuiItem, public juce::Value::Listener, public juce::ChangeListener, public juce::Timer
{
public:
    using Layout = Mavrel::ContainerLayout::Layout;
    using ScrollMode = Mavrel::ContainerLayout::ScrollMode;

    /** The viewport that shows the children. It paints its owner's decoration beneath them, lined
        up with the one the owner paints around it. */
    class Scroller : public juce::Viewport
    {
    public:
        explicit Scroller (Container& owner);
        void paint (juce::Graphics& g) override;

        juce::Colour backgroundColour;

    private:
        Container& owner;
    };

    /** Builds no children: the builder calls createSubComponents after the first configuration. */
    Container (MagicGUIBuilder& builder, juce::ValueTree node);
    ~Container() override;

    //==============================================================================
    void resized() override;
    juce::Component* getWrappedComponent() override { return nullptr; }
    void configureLayout() override;
    void configureStyle() override;
    GuiItem* findItemWithId (const juce::String& id) override;
    GuiItem* findItemOfType (const juce::Identifier& type) override;
    bool isContainer() const override { return true; }
    void createSubComponents() override;
    void childAdded (juce::ValueTree child) override;
    void childRemoved (juce::ValueTree child, int formerIndex) override;
    void updateLayout() override;
    GuiItem* findItemForNode (const juce::ValueTree& node) override;
    GuiItem* findItemWithProperty (const juce::Identifier& name, const juce::var& value) override;
    juce::Array<GuiItem*> findItemsOfType (const juce::Identifier& type) override;
    void setEditMode (bool shouldEdit) override;
    void rebindParameter() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value& value) override;
    void timerCallback() override;

    //==============================================================================
    Layout getLayout() const noexcept { return layout; }
    ScrollMode getScrollMode() const noexcept { return scrollMode; }
    int getTabHeight() const noexcept { return tabHeight; }
    int getRefreshRateHz() const noexcept { return refreshRateHz; }
    const juce::FlexBox& getFlexBox() const noexcept { return flexBox; }
    juce::Value& getCurrentTab() noexcept { return currentTab; }
    juce::TabbedButtonBar* getTabBar() const noexcept { return tabBar.get(); }
    juce::Component& getContents() noexcept { return contents; }
    Scroller& getScroller() noexcept { return scroller; }
    const std::vector<std::unique_ptr<GuiItem>>& getChildItems() const noexcept { return children; }

private:
    /** Makes a child item visible in `contents` and lets it build its own children. */
    std::unique_ptr<GuiItem> createChildItem (const juce::ValueTree& node);
    void updateTabs();
    void showSelectedTab();
    void updateContinuousRedraw();

    juce::Value currentTab{juce::var (0)};
    int tabHeight = 30;
    int refreshRateHz = 30;
    Layout layout = Layout::flexbox;
    juce::FlexBox flexBox;
    ScrollMode scrollMode = ScrollMode::noScroll;
    juce::Component contents;
    Scroller scroller{*this};
    std::unique_ptr<juce::TabbedButtonBar> tabBar;
    std::vector<std::unique_ptr<GuiItem>> children;
    std::vector<juce::WeakReference<juce::Component>> plotComponents;

    JUCE_DECLARE_NON_COPYABLE (Container)
};
} // namespace Mavrel
