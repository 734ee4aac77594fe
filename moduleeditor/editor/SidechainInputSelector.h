#pragma once

#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "modules/host/sidechain/SidechainInput.h"
#include "modules/host/state/ModuleUiElementInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace Tessavon::FxRack
{
class FxModuleEditor;
class FxModuleProcessor;

/** Chooses where a module's side-chain comes from: "No Input", the host's side-chain bus ("Ext.
    Sidechain") or the send of a module before it in the rack, listed in a combo box; beside it
    sits the module's own side-chain switch (the editor's widget, moved in and drawn as a power
    symbol) when the module has one. Items stand for sources by identity: a pick selects the
    source behind its item, a selection shows the item of its source, and a rebuild keeps the
    selected source before it falls back to the same text, then the same index.

    Threads: the side-chain input may tell the selector of a change on the thread that restores a
    state; the selector then reads the sources or the selection again on the message thread
    (through a weak reference, so nothing happens once it is gone). Everything else runs on the
    message thread. While the plug-in front prepares, the list and the selection are left alone
    and brought up to date every 50 ms until the preparation has ended. */
class SidechainInputSelector : public juce::Component,
                               public SidechainInput::Listener,
                               public juce::ComboBox::Listener,
                               private juce::Timer
{
public:
    /** Lists the node's sources and takes in the editor's side-chain switch. Starts invisible. */
    SidechainInputSelector (FxModuleProcessor& node, FxModuleEditor& editor);
    ~SidechainInputSelector() override;

    /** Rebuilds the list from the side-chain input's sources. Any thread. */
    void updateInputList();

    void resized() override;
    void sourcesChanged (const SidechainSourceMap& sources) override;
    void selectedSourceChanged (const SidechainSourceEntry& selection) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** The identity behind an item id of the last rebuild; null for an id without item. */
    juce::Uuid getSourceIdForItem (int itemId) const;

    /** The element of the module's side-chain switch: the one named "enableSidechain", else the
        first switch (or unavailable element) whose id is or ends in "enableSidechain". */
    static ModuleUiElementInfo findEnableElement (const juce::Array<ModuleUiElementInfo>& elements);

    /** Whether the plug-in front of the node's rack is preparing; false without a rack. Any thread. */
    static bool isFrontPreparing (const FxModuleProcessor& node);

    juce::WeakReference<FxModuleProcessor> moduleProcessor;
    juce::WeakReference<SidechainInput> sidechainInput;
    juce::WeakReference<FxModuleEditor> editor;
    juce::ComboBox sourceBox;
    juce::Button* enableButton = nullptr; // the editor's, not owned
    DrawableButtonLAF enableButtonLookAndFeel;

private:
    void timerCallback() override;

    /** False once the node has gone, and while the front prepares (the timer then tries again). */
    bool canUpdateNow();

    void showSelection (const SidechainSourceEntry& selection);
    SidechainSourceEntry readSelection() const;
    void addSource (const juce::String& text, const juce::Uuid& id, bool withSeparator);

    std::map<int, juce::Uuid> sourceIdsByItem;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SidechainInputSelector)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainInputSelector)
};
} // namespace Tessavon::FxRack
