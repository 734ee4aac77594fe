/*
 * Fills a combo box with the side-chain sources of a module's input and passes the user's pick
 * back to the input. When the module's description has a side-chain enable button, that button
 * sits beside the box. updateInputList rebuilds sourceIdsByItem from the input's source map,
 * giving item ids from 1 up: a null-id entry at the map's front shows as "No Input" and the
 * external entry as "Ext. Sidechain", each followed by a separator, then every other live source
 * with channels. Updates from other threads are posted to the message thread through weak
 * references. While the rack's front prepares, canUpdateNow defers work to a 50 ms timer, which
 * then rebuilds the list and shows the input's current selection.
 */
#include "moduleeditor/editor/SidechainInputSelector.h"

#include "moduleeditor/editor/EditorBackend.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "modules/host/node/FxModuleProcessor.h"
#include "modules/host/sidechain/SidechainInputBuffer.h"

namespace Tessavon::FxRack
{
namespace
{
const juce::String noInputText{"No Input"};
const juce::String hostSidechainText{"Ext. Sidechain"};
constexpr int retryIntervalMs = 50;
} // namespace

SidechainInputSelector::SidechainInputSelector (FxModuleProcessor& node, FxModuleEditor& owner)
    : moduleProcessor (node.getWeakReference())
    , sidechainInput (node.getSidechainInput())
    , editor (&owner)
    , enableButtonLookAndFeel (
          nullptr, ModuleEditorArt::create ("PowerDiscRed_svg"), ModuleEditorArt::create ("PowerDiscDarkRed_svg"),
          ModuleEditorArt::create ("PowerRingDarkRed_svg"), nullptr, ModuleEditorArt::create ("PowerDiscGrey_svg"),
          ModuleEditorArt::create ("PowerDiscPink_svg"), ModuleEditorArt::create ("PowerRingPink_svg"))
{
    // Made now, so that a notification from another thread only copies it.
    masterReference.getSharedPointer (this);

    addAndMakeVisible (sourceBox);
    sourceBox.addListener (this);
    sourceBox.setTooltip ("Select sidechain source");

    if (auto* input = sidechainInput.get())
        input->addListener (this);

    // The backend's widget for the enable element is added as a child here and given this
    // selector's look and feel, which the destructor removes again.
    const auto info = findEnableElement (node.getUiDescription().elements);

    if (info.isValid && editor != nullptr && editor->backend != nullptr)
    {
        // Only a button qualifies; any other widget leaves enableButton null and the source box
        // full width.
        if (auto* button = dynamic_cast<juce::Button*> (editor->backend->getParameterComponent (info.parameterId)))
        {
            enableButton = button;
            addAndMakeVisible (button);
            button->setLookAndFeel (&enableButtonLookAndFeel);
        }
    }
}

SidechainInputSelector::~SidechainInputSelector()
{
    stopTimer();
    sourceBox.removeListener (this);

    if (auto* input = sidechainInput.get())
        input->removeListener (this);

    // The look and feel is a member that dies with this selector, so the button is detached from
    // it first.
    if (enableButton != nullptr)
        enableButton->setLookAndFeel (nullptr);

    masterReference.clear();
}

//==============================================================================
ModuleUiElementInfo SidechainInputSelector::findEnableElement (const juce::Array<ModuleUiElementInfo>& elements)
{
    const juce::String key{"enableSidechain"};

    // The editor's lookup comes first. If it finds nothing valid, a looser scan accepts an id
    // equal to the key or ending in "/enableSidechain", as "sc/enableSidechain" does, or an equal
    // name.
    if (auto named = FxModuleEditor::findElementInfo (elements.begin(), elements.size(), key); named.isValid)
        return named;

    // A match counts only when it is unavailable or a toggle; an available element with another
    // widget kind is passed over.
    for (const auto& info : elements)
        if (info.isValid && (info.parameterId == key || info.parameterId.endsWith ("/" + key) || info.name == key)
            && (!info.isAvailable || info.widgetKind == ModuleUiElementInfo::toggle))
            return info;

    return {};
}

bool SidechainInputSelector::isFrontPreparing (const FxModuleProcessor& node)
{
    const auto* rack = node.getRack();
    // A node without a rack is never preparing.
    return rack != nullptr && rack->isFrontPreparing();
}

juce::Uuid SidechainInputSelector::getSourceIdForItem (int itemId) const
{
    const auto found = sourceIdsByItem.find (itemId);
    // Unknown ids, including 0 for no selection, give the null id, the same id "No Input" carries.
    return found != sourceIdsByItem.end() ? found->second : juce::Uuid::null();
}

//==============================================================================
void SidechainInputSelector::updateInputList()
{
    // From another thread the call is posted and rerun on the message thread; the weak reference
    // drops it if the selector has been deleted meanwhile.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync (
            [self = juce::WeakReference<SidechainInputSelector> (this)]
            {
                if (self != nullptr)
                    self->updateInputList();
            });
        return;
    }

    // While preparing, canUpdateNow starts the retry timer, whose callback rebuilds the list
    // later.
    if (!canUpdateNow())
        return;

    const auto* input = sidechainInput.get();

    if (input == nullptr)
        return;

    // The old selection is remembered by source id, by text and by index, to be restored after the
    // rebuild.
    const auto previousItem = sourceBox.getSelectedId();
    const auto previousId = getSourceIdForItem (previousItem);
    const auto previousIndex = sourceBox.getSelectedItemIndex();
    const auto previousText = sourceBox.getItemText (previousIndex);

    // No notification is sent, so clearing and refilling never reach comboBoxChanged or change the
    // input's selection.
    sourceBox.clear (juce::dontSendNotification);
    sourceIdsByItem.clear();

    const auto sources = input->getSources();
    const QZ::SidechainSource* none = nullptr;
    const QZ::SidechainSource* host = nullptr;

    // The map is ordered by id; only a null id at its front is listed as "No Input".
    if (!sources.empty() && sources.begin()->first.isNull())
    {
        none = sources.begin()->second.get();
        addSource (noInputText, juce::Uuid::null(), true);
    }

    if (const auto found = sources.find (QZ::externalSidechainSourceId); found != sources.end())
    {
        host = found->second.get();
        addSource (hostSidechainText, QZ::externalSidechainSourceId, true);
    }

    // Remembering the none and host sources keeps them from being listed twice; entries whose weak
    // pointer has gone are skipped.
    for (const auto& [id, weakSource] : sources)
    {
        const auto* source = weakSource.get();

        if (source == nullptr || source == none || source == host)
            continue;

        int numChannels = 0;

        {
            // The channel count is read under the source's own lock.
            const juce::ScopedLock sl (source->getLock());
            numChannels = source->getBuffer().getNumChannels();
        }

        // A send that has not been prepared yet has nothing to offer.
        if (numChannels > 0)
            addSource (source->getSourceName(), id, false);
    }

    // Restore order: the same source id, then the same text, then the same index. If "Bus 2" was
    // item 3 and a source is now listed before it, it is found again by id under its new item.
    auto item = 0;

    // Skipped when nothing was selected, because the null id would otherwise match "No Input".
    if (previousItem != 0)
        for (const auto& [candidate, id] : sourceIdsByItem)
            if (id == previousId && item == 0)
                item = candidate;

    for (int i = 0; item == 0 && i < sourceBox.getNumItems(); ++i)
        if (sourceBox.getItemText (i) == previousText)
            item = sourceBox.getItemId (i);

    // The last fallback is the old position; an index outside the new list gives item 0 and an
    // empty box.
    if (item == 0)
        item = sourceBox.getItemId (previousIndex);

    sourceBox.setSelectedId (item, juce::dontSendNotification);
}

void SidechainInputSelector::addSource (const juce::String& text, const juce::Uuid& id, bool withSeparator)
{
    // Items are numbered 1, 2, 3 and so on in the order they are added, since the map was cleared
    // first; 0 stays free, as the combo box uses it for no selection.
    const auto item = (int) sourceIdsByItem.size() + 1;
    sourceBox.addItem (text, item);
    sourceIdsByItem[item] = id;

    if (withSeparator)
        sourceBox.addSeparator();
}

void SidechainInputSelector::sourcesChanged (const SidechainSourceMap&)
{
    updateInputList();
}

void SidechainInputSelector::selectedSourceChanged (const SidechainSourceEntry& selection)
{
    // On the message thread the given entry is shown. From other threads the entry is dropped and
    // the input is read again when the posted call runs, so the latest selection is shown.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showSelection (selection);
        return;
    }

    juce::MessageManager::callAsync (
        [self = juce::WeakReference<SidechainInputSelector> (this)]
        {
            if (self != nullptr)
                self->showSelection (self->readSelection());
        });
}

SidechainSourceEntry SidechainInputSelector::readSelection() const
{
    const auto* input = sidechainInput.get();

    if (input == nullptr)
        return {};

    // The id and the map are read one after the other; the source is null when the id is not in
    // the map.
    const auto id = input->getCurrentSourceId();
    const auto sources = input->getSources();
    const auto found = sources.find (id);
    return {id, found != sources.end() ? found->second : nullptr};
}

void SidechainInputSelector::showSelection (const SidechainSourceEntry& selection)
{
    if (!canUpdateNow())
        return;

    // A selection whose source has gone shows "No Input".
    const auto shown = selection.source != nullptr ? selection.id : juce::Uuid::null();
    auto item = 0;

    // The first item with that id; none found gives 0, an empty box.
    for (const auto& [candidate, id] : sourceIdsByItem)
        if (id == shown && item == 0)
            item = candidate;

    sourceBox.setSelectedId (item, juce::dontSendNotification);
}

bool SidechainInputSelector::canUpdateNow()
{
    // A deleted node blocks every update, and no timer is started then.
    const auto* node = moduleProcessor.get();

    if (node == nullptr)
        return false;

    if (isFrontPreparing (*node))
    {
        startTimer (retryIntervalMs);
        return false;
    }

    return true;
}

void SidechainInputSelector::timerCallback()
{
    const auto* node = moduleProcessor.get();

    // A gone node also stops the timer; updateInputList then returns at canUpdateNow.
    if (node != nullptr && isFrontPreparing (*node))
        return;

    stopTimer();
    updateInputList();
    // Rebuilds the list, then shows the input's selection, which catches up on changes skipped
    // while preparing.
    showSelection (readSelection());
}

void SidechainInputSelector::comboBoxChanged (juce::ComboBox*)
{
    auto* input = sidechainInput.get();

    if (input == nullptr)
        return;

    // The source behind the picked item, unless it has gone meanwhile.
    const auto picked = getSourceIdForItem (sourceBox.getSelectedId());
    const auto sources = input->getSources();
    const auto found = sources.find (picked);
    const auto available = found != sources.end() && found->second != nullptr;
    // Falls back to the null id, no input.
    input->selectSource (available ? picked : juce::Uuid::null());
}

//==============================================================================
void SidechainInputSelector::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (enableButton == nullptr)
    {
        sourceBox.setBounds (0, 0, w, h);
        return;
    }

    // The enable button takes a square of the smaller side at the right, and the box gets the rest
    // less a 1 px gap. For 120 by 20, the button spans x 100 to 120 and the box is 99 wide.
    const auto side = juce::jmin (w, h);
    enableButton->setBounds (w - side, 0, side, h);
    sourceBox.setBounds (0, 0, w - side > 0 ? w - side - 1 : 0, h);
}
} // namespace Tessavon::FxRack
