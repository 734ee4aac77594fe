#pragma once

#include "canvas/AssetSet.h"
#include "canvas/state/Asset.h"
#include "canvas/state/CanvasState.h"
#include "common/CanvasVocabulary.h"
#include "design/GuiItem.h"
#include "design/MouseLambdas.h"
#include "design/ValueLambda.h"
#include "parameters/MacroAssignment.h"
#include "parameters/MacroParameter.h"
#include "widgets/audio/AsyncHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Tessavon::Pellomir
{
class CanvasBuilder;
class FontInfo;
class VisibilityController;

/** The base of every canvas item. On top of the framework's item it binds the item to a host
    parameter, a macro or a node of the design (the "parameter" property; a node is named by a
    value-tree path) and shows a warning over the item when the binding fails; it follows a value
    of the design state ("ConnectedValue"), keeps the item's asset sets and filmstrip settings,
    and lets a VisibilityController enable and disable it. It hears the canvas state's
    notifications and the assignment changes of the macro it is bound to.
    Message thread only. */
class GuiItem : public Mavrel::GuiItem,
                public juce::FileDragAndDropTarget,
                public CanvasState::Listener,
                public MacroAssignment::Listener
{
public:
    /** What kind of parameter an item class needs; 0 accepts any. */
    enum ParameterKind
    {
        anyKind = 0,
        continuousKind = 1,
        listKind = 2,
        buttonKind = 3
    };

    /** Covers the item with a warning text; takes no clicks itself. */
    class WarningOverlay : public juce::Component
    {
    public:
        explicit WarningOverlay (const juce::String& text);

        void paint (juce::Graphics& g) override;
        const juce::String& getText() const noexcept { return text; }

    private:
        const juce::String text;
    };

    GuiItem (CanvasBuilder& builder, juce::ValueTree node);
    ~GuiItem() override;

    //==============================================================================
    /** The visibility entries, "tooltip", and the filmstrip entries of items that draw filmstrips. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;
    juce::String getTypeDisplayName() const override;

    /** The node's own "parameter" text. */
    juce::String getControlledParameterID (juce::Point<int> position) override;
    int getControlledParameterIndex() const override { return parameterIndex; }

    /** A member of an item group takes the group's value while the group is disabled, else its
        own without inheritance. */
    float getAlphaWhenDisabled() const override;

    /** The framework's rebind, then the filmstrips, the images and the look-and-feel. */
    void rebindParameter() override;
    void bindToParameter (const juce::String& parameterId) override { updateWarningOverlay (parameterId); }

    /** Binds the item to the id: checks it against the state's parameters and the design, shows or
        removes the warning, follows a resolved node, leaves the macro of the previous binding and
        joins the new one's, re-evaluates the enablement, then lets the item class attach its
        widget. Both macros hear that their use may have changed. */
    virtual void updateWarningOverlay (const juce::String& parameterId);

    bool isInterestedInDragSource (const SourceDetails&) override { return false; }

    /** Unbinds the item and removes the property that created it ("CreatedByValue"). */
    virtual void itemAboutToBeRemoved();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;

    /** Reads the filmstrip, connected-value, creator and lock properties; others go to `update`. */
    void nodePropertyChanged (const juce::Identifier& property) override;

    /** The per-property hook of the item classes; runs the framework's `update`. */
    virtual void update (const juce::Identifier& property);
    using Mavrel::GuiItem::update;

    /** The framework's layout, with the warning over the whole item. */
    void resized() override;

    //==============================================================================
    /** In edit mode the item takes the clicks and its widget none; outside edit mode the reverse.
        A selected item gets its drag handles; outside edit mode the cursor is the default one. */
    void setEditMode (bool shouldEdit) override;

    /** Shift with the right button does nothing. In edit mode a click selects the item's group, or
        with command the item alone; with shift it adds or removes the group, or with command the
        item, from the selection. In copy-style mode the click picks the source or copies its look
        onto this item. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Moves the item in edit mode unless it or its parent node is locked or it is hidden. */
    void mouseDrag (const juce::MouseEvent& event) override;

    /** A click without drag on one of several selected items selects it (or its group) alone. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** In edit mode the outline of a selected (light blue) or hovered (light grey) item; outside
        edit mode the framework's drag text. */
    void paintOverChildren (juce::Graphics& g) override;

    /** "copyLook" for a left drag with command and shift, else "selected". */
    juce::String getDragDescription (const juce::MouseEvent& event) const override;

    /** False for a member of an item group. */
    bool isMovable() const override;

    /** False in edit mode while the item is selected together with other nodes. */
    virtual bool wantsResizeBorder() const;
    bool isResizable() const override { return wantsResizeBorder(); }

    //==============================================================================
    /** A dragged design file ("ui.bin" as the first path), or only pictures. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** Replaces the design and its assets by those of a dropped design file; other files are
        ignored. A file that cannot be read, is larger than 64 MiB, fails the binary-tree check or
        holds no design state shows a message and changes nothing. The store's other assets stay
        while another editor of the process is open. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Copies the look keys, the settable properties but "parameter", and the colours both items
        have from the source's node into this item's node; what the source lacks is removed. */
    virtual void copyStyleFrom (const GuiItem& source, juce::UndoManager* undoManager);

    /** The first asset set, or null. */
    virtual AssetSet::Ptr getAssetSet();

    /** Every asset of the sets' parts and the filmstrip, repeats included. */
    virtual juce::ReferenceCountedArray<Asset> getUsedAssets (bool recursive);

    virtual bool supportsFilmstrips() const { return false; }

    /** Whether the item's style lookups fall back to its parent nodes; its colours follow. */
    virtual bool inheritsStyleProperties() const { return false; }
    bool inheritsColours() const override { return inheritsStyleProperties(); }

    /** True unless the node lies in an item group. */
    virtual bool isStandalone() const;

    /** Whether the item draws its filmstrip: "UseFilmstrips" is on and the "Filmstrip" asset is a
        bitmap with an image. */
    bool usesFilmstrip() const;

    /** The filmstrip's frame count: "NumImagesInFilmstrip" when above 0, else the image's long side
        over its short side (whole frames, square ones when the count is not given); 0 without a
        bitmap. */
    int getNumFilmstripFrames() const;

    /** The bitmap of the "Filmstrip" asset; a null image when it is none. */
    juce::Image getFilmstripImage() const;

    /** The style value of the key as a number; a value that is not finite counts as missing and
        reads the item type's default, else 0. */
    double getStyleNumber (const juce::Identifier& key, bool inherit = false) const;
    virtual void refreshImages() {}
    virtual bool acceptsGroupPeer (GuiItem& peer) { return false; }
    virtual void parameterReleased (const juce::String& previousParameterId) {}
    virtual void updateParameter (const juce::String& parameterId) {}

    /** Lays the wrapped component out again once a font is ready. */
    virtual void fontUpdated (FontInfo& font);
    virtual void setConnectedValue (juce::Value value, bool isConnected) {}
    virtual void connectedValueChanged (juce::Value value) {}
    virtual void assetsUpdated() {}
    virtual void connectedNodePropertyChanged (const juce::Identifier& property) {}
    virtual void resolveGroupPeers (GuiItem& peer) {}
    virtual void releaseGroupPeers (GuiItem& peer) {}

    /** Checks the binding again and lets the visibility controller find its parameter again. */
    void processorChanged (const juce::AudioProcessor::ChangeDetails& details) override;

    /** Re-evaluates the enablement. */
    virtual void macroAssignmentChanged();
    void assignedMacroChanged (MacroAssignment*, MacroParameter*) override { macroAssignmentChanged(); }

    //==============================================================================
    /** Appends the set to the item's sets; returns it. */
    AssetSet::Ptr addAssetSet (AssetSet* set);

    /** A new set of the parts for this item's builder, appended to the item's sets. */
    AssetSet::Ptr createAssetSet (int partFlags, const juce::String& name);

    /** Puts the asset that the property's value names (else its style value) into the set's part
        that the property addresses; false when it addresses none. Outside a rebind the images and
        the look-and-feel are refreshed. */
    bool updateAssetFromProperty (AssetSet::Ptr set, const juce::Identifier& property, const juce::var& value);

    /** The stored asset whose content hash the text names, a blank asset of the caller's own when
        the store holds none, null for a value that is not text. */
    Asset::Ptr getAssetForProperty (const juce::var& value) const;

    /** The kind a parameter counts as for a binding: a used macro its type + 1, bool 3, choice 2,
        float and int 1, an other class 3 for "bypass", else 0. */
    static int classifyParameter (juce::RangedAudioParameter& parameter);

    //==============================================================================
    CanvasBuilder& getCanvasBuilder() const noexcept { return canvasBuilder; }
    CanvasState& getCanvasState() const noexcept;
    const juce::String& getParameterId() const noexcept { return parameterId; }
    const juce::ValueTree& getConnectedNode() const noexcept { return connectedNode; }
    juce::Value& getConnectedValue() noexcept { return connectedValue; }
    const juce::String& getConnectedValuePath() const noexcept { return connectedValuePath; }
    const juce::String& getCreatedByValue() const noexcept { return createdByValue; }
    WarningOverlay* getWarningOverlay() const noexcept { return warningOverlay.get(); }
    int getExpectedParameterKind() const noexcept { return expectedParameterKind; }
    void setExpectedParameterKind (int kind) noexcept { expectedParameterKind = kind; }
    VisibilityController* getVisibilityController() const noexcept { return visibilityController.get(); }
    const juce::ReferenceCountedArray<AssetSet>& getAssetSets() const noexcept { return assetSets; }
    Mavrel::MouseLambdas& getMouseLambdas() noexcept { return mouseLambdas; }
    const Asset::Ptr& getFilmstripAsset() const noexcept { return filmstripAsset; }
    int getNumImagesInFilmstrip() const noexcept { return numImagesInFilmstrip; }
    bool isFilmstripFlipped() const noexcept { return flipFilmstrip; }
    bool isLocked() const noexcept { return lockedFlag; }

    /** The item group the item belongs to, set and cleared by the group. */
    GuiItem* getItemGroup() const noexcept { return itemGroup; }
    void setItemGroup (GuiItem* group) noexcept { itemGroup = group; }

protected:
    CanvasBuilder& canvasBuilder;
    juce::ReferenceCountedArray<AssetSet> assetSets;
    Mavrel::MouseLambdas mouseLambdas;
    GuiItem* itemGroup = nullptr;
    std::unique_ptr<VisibilityController> visibilityController;
    juce::ValueTree connectedNode;
    juce::String parameterId;
    int parameterIndex = -1;
    juce::String connectedValuePath;
    juce::Value connectedValue;
    Mavrel::ValueLambda connectedValueListener{connectedValue};
    juce::String createdByValue;
    bool lockedFlag = false;
    Asset::Ptr filmstripAsset;
    int numImagesInFilmstrip = 0;
    bool flipFilmstrip = false;
    bool multiSelectClick = false;
    QZ::AsyncHelper assetsUpdatedAsyncHelper;
    std::unique_ptr<WarningOverlay> warningOverlay;
    int expectedParameterKind = anyKind;

    /** Covers the item with a new warning of the text, or removes the warning for an empty text;
        lays the item out again. */
    void showWarning (const juce::String& text);

private:
    void copyStyleOnClick();
    bool isGroupedItem() const { return configNode[CanvasIds::itemGroupIdentifier].toString().isNotEmpty(); }
    void leaveListenedMacro();
    void reevaluateEnablement();

    juce::WeakReference<MacroParameter> listenedMacro;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GuiItem)
    JUCE_DECLARE_NON_COPYABLE (GuiItem)
};
} // namespace Tessavon::Pellomir
