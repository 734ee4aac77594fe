#pragma once

#include "compat/AnimatorSetBuilder.h"
#include "compat/VBlankAnimatorUpdater.h"
#include "compat/ValueAnimatorBuilder.h"
#include "design/ItemDecorator.h"
#include "design/SettableProperty.h"
#include "design/ValueLambda.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Mavrel
{
class MagicGUIBuilder;

/** The base of every design item: a component that wraps one widget, bound to its node of the
    stored design. It applies the node's and the style's properties to itself and to the widget,
    follows changes of both, and paints its decoration around the widget. The builder creates
    items, binds and configures them once the derived item is complete, and outlives them.
    Message thread only. */
class GuiItem : public juce::Component,
                public juce::ValueTree::Listener,
                public juce::DragAndDropTarget,
                public juce::AsyncUpdater
{
public:
    /** A position or size as stored: pixels, or percent of the parent's content area. */
    struct PositionValue
    {
        bool absolute = true;
        double value = 0.0;
    };

    /** A colour style property mapped onto a colour id of the wrapped component. */
    struct ColourEntry
    {
        juce::String name;
        int colourId = 0;
        juce::String displayName;
        juce::Colour defaultColour; // alpha 0: no default
        juce::String group;
    };

    /** Shows a "disappearing" item while the pointer is over an item of its hover group (by
        default the items bound to the same parameter) and hides it again half a second after
        the pointer left the group, fading over 200 ms; runs the item's own hover animation
        forwards and backwards. It listens to the application's mouse events only while it can
        react to them. Fades advance on the vertical blanks of the item's window, at the
        animation clock's time. Message thread only. */
    class AnimationHelper : public juce::MouseListener, public juce::Timer
    {
    public:
        explicit AnimationHelper (GuiItem& owner);
        ~AnimationHelper() override;

        /** Listens globally exactly while `active` and (`fadeEnabled` or `itemAnimationEnabled`). */
        void updateRegistration();
        bool isListeningGlobally() const noexcept { return listening; }

        /** Replaces the fade by an idle one, which ends any fade in progress. */
        void stopFade();

        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;

        /** The hide delay's tick: starts the prepared fade-out once the pointer has left the group. */
        void timerCallback() override;

        void startItemAnimation (bool forward);

        compat::VBlankAnimatorUpdater& getUpdater() noexcept { return updater; }

        bool active = false;
        bool fadeEnabled = false;
        bool itemAnimationEnabled = false;

    private:
        void show();
        void hide();
        compat::Animator makeFade (float targetAlpha) const;
        bool isOverGroup (const juce::Component* component) const;
        bool startsItemAnimation (const juce::Component* component) const;

        GuiItem& owner;
        compat::Animator fadeAnimator{compat::ValueAnimatorBuilder().build()};
        compat::Animator::Weak pendingFadeOut;
        compat::Animator itemAnimator{compat::ValueAnimatorBuilder().build()};
        compat::VBlankAnimatorUpdater updater;
        const int hideDelayMs = 500;
        const int fadeDurationMs = 200;
        bool listening = false;

        JUCE_DECLARE_NON_COPYABLE (AnimationHelper)
    };

    class BorderDragger;

    GuiItem (MagicGUIBuilder& builder, juce::ValueTree node);
    ~GuiItem() override;

    //==============================================================================
    virtual juce::Component* getWrappedComponent() = 0;
    virtual void configureLayout() {}
    /** Writes the item's bounds into "pos-x", "pos-y", "pos-width" and "pos-height", in pixels or
        percent of the enclosing container's content area as the item was configured. */
    virtual void savePositionToNode();
    virtual void configureStyle();
    virtual std::vector<SettableProperty> getSettableProperties() const { return {}; }
    virtual juce::String getTypeDisplayName() const;
    virtual std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) { return {}; }
    virtual juce::String getPropertyDisplayName (const juce::String& propertyName) const;
    virtual bool isPropertyVisible (const juce::String& propertyName) const { return true; }
    virtual juce::String getControlledParameterID (juce::Point<int> position) { return {}; }
    virtual int getControlledParameterIndex() const { return -1; }
    virtual GuiItem* findItemWithId (const juce::String& id);
    virtual GuiItem* findItemOfType (const juce::Identifier& type);
    virtual float getAlphaWhenDisabled() const;
    virtual bool isContainer() const { return false; }
    virtual void createSubComponents() {}
    virtual void childAdded (juce::ValueTree child) {}
    virtual void childRemoved (juce::ValueTree child, int formerIndex) {}
    virtual void updateLayout() { resized(); }
    virtual juce::Rectangle<int> getClientBounds() const;
    /** Where the client area's origin lies in the coordinates of the component that holds the
        children: the client area's own position for a container that places children there. */
    virtual juce::Point<int> getChildOrigin() const { return getClientBounds().getPosition(); }
    virtual GuiItem* findItemForNode (const juce::ValueTree& node);
    virtual GuiItem* findItemWithProperty (const juce::Identifier& name, const juce::var& value);
    virtual juce::Array<GuiItem*> findItemsOfType (const juce::Identifier& type);
    virtual void setEditMode (bool shouldEdit);
    virtual void rebindParameter();
    virtual void firstItemOfTypeCreated() {}
    virtual void update() {}
    virtual void bindToParameter (const juce::String& parameterId) {}
    bool isInterestedInDragSource (const SourceDetails& details) override { return true; }
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    virtual juce::String getDragDescription (const juce::MouseEvent& event) const;
    virtual bool isMovable() const;
    virtual void refreshBindings() {}
    virtual bool inheritsColours() const { return false; }
    virtual juce::Rectangle<int> getDefaultBounds() const { return {0, 0, 100, 100}; }
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;
    virtual void borderDragged (juce::Rectangle<int> change) {}
    virtual bool isResizable() const { return true; }
    virtual bool preventsFadeOut() const { return false; }
    virtual void nodePropertyChanged (const juce::Identifier& property) { update(); }
    virtual void editModeChanged (bool isEditing) {}
    virtual void unhandledItemDropped (const SourceDetails& details) {}
    void handleAsyncUpdate() override { savePositionToNode(); }
    virtual compat::ValueAnimatorBuilder createValueAnimation (bool forward) { return {}; }
    virtual compat::AnimatorSetBuilder createItemAnimation (bool forward);
    virtual bool wantsItemAnimation() const { return false; }
    virtual bool isGroupedWith (const GuiItem& other) const;

    //==============================================================================
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** The style sheet's value of a property for this item's node. */
    juce::var getStyleProperty (const juce::Identifier& name, bool inherit = false) const;

    /** Maps a colour style property onto a colour id of the wrapped component. */
    void addColourEntry (const juce::String& name, int colourId, juce::Colour defaultColour,
                         const juce::String& displayName = {}, const juce::String& group = {});

    /** The names of the visible colour entries, each once, in the colour table's order. */
    juce::StringArray getColourPropertyNames() const;

    /** Reads the item's style into its decoration and flex item, then configures the component,
        the position, the colours, the layout and the edit mode, in that order. */
    void configureDecorator();

    /** Applies id, tooltip, accessibility texts, focus order and the visibility binding. */
    void configureComponent();

    /** Reads the four position values of the node. */
    void configurePosition (const juce::ValueTree& node);

    PositionValue readPositionValue (const juce::var& value, double defaultValue) const;

    /** Applies "shown", the visibility switch, "disappearing", enablement and edit mode. */
    void updateVisibility();

    /** Gives the item its move and resize handles while it is selected in edit mode, or takes them away. */
    void setDraggable (bool shouldBeDraggable);

    const juce::ValueTree& getConfigNode() const noexcept { return configNode; }
    MagicGUIBuilder& getBuilder() const noexcept { return builder; }
    int getVersionAdded() const noexcept { return versionAdded; }
    bool isApplyingProperties() const noexcept { return applyingProperties; }
    bool isShown() const noexcept { return shown; }
    /** Whether the item's visibility switch lets it be shown. */
    bool isVisibilitySwitchOn() const { return (bool) visibility.getValue(); }
    const juce::FlexItem& getFlexItem() const noexcept { return flexItem; }
    const ItemDecorator& getDecorator() const noexcept { return decorator; }
    PositionValue getPosX() const noexcept { return posX; }
    PositionValue getPosY() const noexcept { return posY; }
    PositionValue getPosWidth() const noexcept { return posWidth; }
    PositionValue getPosHeight() const noexcept { return posHeight; }
    AnimationHelper& getAnimationHelper() noexcept { return animationHelper; }
    juce::ComponentDragger* getComponentDragger() const noexcept { return componentDragger.get(); }
    BorderDragger* getBorderDragger() const noexcept { return borderDragger.get(); }
    const juce::String& getDragHoverText() const noexcept { return dragHoverText; }

protected:
    MagicGUIBuilder& builder;
    juce::ValueTree configNode;
    ItemDecorator decorator;
    juce::FlexItem flexItem;
    juce::HashMap<juce::String, ColourEntry> colourTable{101};
    juce::StringArray colourNames;
    std::unique_ptr<BorderDragger> borderDragger;
    std::unique_ptr<juce::ComponentDragger> componentDragger;
    int versionAdded = 0;
    juce::Value visibility{juce::var (true)};
    ValueLambda visibilityListener{visibility};
    bool shown = true;
    bool applyingProperties = false;
    juce::String dragHoverText;
    PositionValue posX;
    PositionValue posY;
    PositionValue posWidth;
    PositionValue posHeight;
    AnimationHelper animationHelper{*this};

private:
    friend class MagicGUIBuilder;

    /** The drag description of the selected items, and the undo transaction of a move by mouse. */
    static const juce::String selectedDragDescription;
    static const juce::String dragTransactionName;

    GuiItem* findParentItem() const;
    void configureFlexItem();

    JUCE_DECLARE_NON_COPYABLE (GuiItem)
};
} // namespace Mavrel
