/*
 * Implements the processor side of the GUI state. Parameter lookup and control attachments go
 * through the ParameterIndex. The parameter menu and the default design are built by walking the
 * processor's parameter group tree. Saving refreshes the index, writes each indexed parameter's
 * current value into a PARAM child of the state tree, then serialises the tree. Restoring replaces
 * the tree's contents, refreshes the index, pushes the stored values back to the parameters and
 * posts a stored editor size to the message thread. The timer copies the play-head fields into
 * properties under "playhead".
 */
#include "design/state/MagicProcessorState.h"

#include "common/BinaryValueTreeGuard.h"
#include "common/DesignVocabulary.h"
#include "common/StoredValue.h"
#include "design/state/DefaultStyle.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace Mavrel
{
namespace
{
const juce::Identifier paramType{"PARAM"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};
const juce::Identifier plotColourProperty{"plot-color"};

constexpr int defaultViewWidth = 800;
constexpr int defaultViewHeight = 600;
constexpr int captionLength = 64;

// Plots take these colours in turn, so a ninth plot source gets "orange" again.
const char* const plotColours[] = {"orange", "blue", "red", "silver", "green", "cyan", "brown", "white"};

// Walks the group depth first. nextItemId is passed by reference so numbering continues through
// submenus: parameters a and b followed by a sub-group holding c are numbered 1, 2 and 3.
void addGroupToMenu (juce::PopupMenu& menu, const juce::AudioProcessorParameterGroup& group, int& nextItemId)
{
    for (const auto* node : group)
    {
        if (const auto* parameter = node->getParameter())
        {
            // A parameter without an ID gets no item and uses up no number.
            if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
                menu.addItem (nextItemId++, withId->getParameterID());
        }
        else if (const auto* subGroup = node->getGroup())
        {
            juce::PopupMenu subMenu;
            addGroupToMenu (subMenu, *subGroup, nextItemId);
            menu.addSubMenu (subGroup->getName(), subMenu);
        }
    }
}
} // namespace

MagicProcessorState::MagicProcessorState (juce::AudioProcessor& owner)
    : processor (&owner)
    , parameters (&owner)
    , midiMapper (*this)
{
    // The index is filled at construction so lookups work before any save; a filter set later
    // takes effect only after updateParameterMap.
    parameters.update();
}

MagicProcessorState::~MagicProcessorState()
{
    // Stops the timer while the members read by timerCallback still exist.
    stopTimer();
}

juce::StringArray MagicProcessorState::getParameterIds()
{
    juce::StringArray ids;

    // The map is keyed by parameter ID, so the IDs come out sorted rather than in the processor's
    // order.
    for (const auto& [id, parameter] : parameters.getMap())
        ids.add (id);

    return ids;
}

juce::RangedAudioParameter* MagicProcessorState::getParameter (const juce::String& id)
{
    return parameters.find (id);
}

std::unique_ptr<juce::SliderParameterAttachment> MagicProcessorState::createSliderAttachment (const juce::String& id,
                                                                                              juce::Slider& slider)
{
    // The result is null when the ID is unknown or has been filtered out of the index; the combo
    // box and button versions behave the same way.
    if (auto* parameter = getParameter (id))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);

    return {};
}

std::unique_ptr<juce::ComboBoxParameterAttachment>
MagicProcessorState::createComboBoxAttachment (const juce::String& id, juce::ComboBox& comboBox)
{
    if (auto* parameter = getParameter (id))
        return std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, comboBox);

    return {};
}

std::unique_ptr<juce::ButtonParameterAttachment> MagicProcessorState::createButtonAttachment (const juce::String& id,
                                                                                              juce::Button& button)
{
    if (auto* parameter = getParameter (id))
        return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button);

    return {};
}

juce::PopupMenu MagicProcessorState::createParameterMenu()
{
    juce::PopupMenu menu;
    // Numbering starts at 1 because a popup menu reports 0 when nothing was picked.
    int nextItemId = 1;
    addGroupToMenu (menu, processor->getParameterTree(), nextItemId);
    return menu;
}

juce::ValueTree MagicProcessorState::createDefaultGUITree()
{
    namespace Ids = Tessavon::DesignIds;

    juce::ValueTree styles (Ids::styles);
    styles.appendChild (createDefaultStyle(), nullptr);

    juce::ValueTree magic (Ids::magic);
    magic.appendChild (styles, nullptr);

    juce::ValueTree rootView (Ids::view);
    // The root view always gets a fixed size of 800 by 600.
    rootView.setProperty (Ids::id, "root", nullptr);
    rootView.setProperty (Ids::posWidth, defaultViewWidth, nullptr);
    rootView.setProperty (Ids::posHeight, defaultViewHeight, nullptr);

    // Referenced plot sources are included, in registry (ID) order.
    const auto sourceIds = getObjectIds<MagicPlotSource>();
    if (!sourceIds.isEmpty())
    {
        juce::ValueTree plotView (Ids::view);
        plotView.setProperty (Ids::id, "plot-view", nullptr);
        plotView.setProperty (Ids::itemClass, "plot-view", nullptr);

        int colourIndex = 0;
        for (const auto& sourceId : sourceIds)
        {
            juce::ValueTree plot (Ids::plot);
            plot.setProperty (Ids::source, sourceId, nullptr);
            plot.setProperty (Ids::itemClass, "transparent", nullptr);
            plot.setProperty (plotColourProperty, plotColours[colourIndex], nullptr);
            // The index wraps with the size of the colour table, so it never goes past the end.
            colourIndex = (colourIndex + 1) % (int) std::size (plotColours);
            plotView.appendChild (plot, nullptr);
        }

        rootView.appendChild (plotView, nullptr);
    }

    juce::ValueTree parameterView (Ids::view);
    parameterView.setProperty (Ids::itemClass, "parameters nomargin", nullptr);
    // The parameter view is added even when the processor has no parameters; it is then empty.
    createDefaultParameterGroup (parameterView, processor->getParameterTree());
    rootView.appendChild (parameterView, nullptr);

    magic.appendChild (rootView, nullptr);
    return magic;
}

void MagicProcessorState::createDefaultParameterGroup (juce::ValueTree& view,
                                                       const juce::AudioProcessorParameterGroup& group)
{
    namespace Ids = Tessavon::DesignIds;

    // Only direct sub-groups are taken here and the recursion handles deeper levels, so a group's
    // nested views come before its own controls.
    for (const auto* subGroup : group.getSubgroups (false))
    {
        juce::ValueTree groupView (Ids::view);
        groupView.setProperty (Ids::caption, subGroup->getName(), nullptr);
        groupView.setProperty (Ids::itemClass, "group", nullptr);
        createDefaultParameterGroup (groupView, *subGroup);
        view.appendChild (groupView, nullptr);
    }

    for (const auto* entry : group)
    {
        const auto* parameter = entry->getParameter();
        // Sub-group entries were already handled by the first loop.
        if (parameter == nullptr)
            continue;

        // A choice parameter becomes a combo box, a bool becomes a toggle button, and every other
        // parameter becomes a slider.
        const auto type = dynamic_cast<const juce::AudioParameterChoice*> (parameter) != nullptr ? Ids::comboBox
                          : dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr ? Ids::toggleButton
                                                                                                 : Ids::slider;
        juce::ValueTree control (type);
        // Captions are cut to 64 characters.
        control.setProperty (Ids::caption, parameter->getName (captionLength), nullptr);

        // Without a non-empty ID the control is added with no parameter binding.
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
            withId != nullptr && withId->getParameterID().isNotEmpty())
            control.setProperty (Ids::parameter, withId->getParameterID(), nullptr);

        view.appendChild (control, nullptr);
    }
}

void MagicProcessorState::updateParameterMap()
{
    parameters.update();
}

void MagicProcessorState::getStateInformation (juce::MemoryBlock& destination)
{
    // Refreshes the index so that the current filter and parameter set decide what gets saved.
    updateParameterMap();

    for (const auto& [id, parameter] : parameters.getMap())
    {
        // Values are saved in real units, not normalised ones: for a linear range of -60 to 0, a
        // normalised 0.5 is stored as -30.
        const auto value = (double) parameter->convertFrom0to1 (parameter->getValue());
        // Each existing PARAM child is matched by its id and updated in place. A child whose
        // parameter is no longer indexed is left as it is.
        auto child = stateTree.getChildWithProperty (idProperty, id);

        if (!child.isValid())
        {
            child = juce::ValueTree (paramType);
            child.setProperty (idProperty, id, nullptr);
            child.setProperty (valueProperty, value, nullptr);
            stateTree.appendChild (child, nullptr);
        }
        else
        {
            child.setProperty (valueProperty, value, nullptr);
        }
    }

    destination.reset();
    // The stream starts writing at the beginning of the emptied block.
    juce::MemoryOutputStream out (destination, false);
    Tessavon::StoredValue::withFiniteNumbersOnly (stateTree).writeToStream (out);
}

void MagicProcessorState::setStateInformation (const void* data, int sizeInBytes, juce::AudioProcessorEditor* editor)
{
    // Null or empty data leaves the state untouched.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto restored = Tessavon::BinaryValueTreeGuard::read (data, (size_t) sizeInBytes);

    // Data that cannot be read, or whose root type is not "state", is ignored rather than merged.
    if (!restored.isValid() || restored.getType() != stateTree.getType())
        return;

    // The contents are replaced inside the existing tree object, so references and listeners held
    // on stateTree stay attached.
    stateTree.copyPropertiesAndChildrenFrom (restored, nullptr);
    updateParameterMap();

    for (const auto& child : stateTree)
    {
        // Skips non-parameter children such as the properties and last-size nodes.
        if (child.getType() != paramType || !child.hasProperty (idProperty) || !child.hasProperty (valueProperty))
            continue;

        if (auto* parameter = parameters.find (child.getProperty (idProperty).toString()))
        {
            // A value that is not finite counts as missing.
            constexpr auto missing = std::numeric_limits<float>::quiet_NaN();

            // NaN as the fallback means a missing or unconvertible value fails isfinite and the
            // parameter keeps its value; otherwise the saved real value is normalised again and
            // the host is notified.
            if (const auto value = Tessavon::StoredValue::toFloat (child.getPropertyPointer (valueProperty), missing);
                std::isfinite (value))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    // Without an editor, parameters are restored but the size is not.
    if (editor == nullptr)
        return;

    // This creates an empty last-size child when none exists, and the check below then returns.
    const auto lastSize = stateTree.getOrCreateChildWithName (Tessavon::DesignIds::lastSize, nullptr);

    if (!lastSize.hasProperty (Tessavon::DesignIds::width) || !lastSize.hasProperty (Tessavon::DesignIds::height))
        return;

    const auto width = Tessavon::StoredValue::toInt (lastSize.getPropertyPointer (Tessavon::DesignIds::width), 0);
    const auto height = Tessavon::StoredValue::toInt (lastSize.getPropertyPointer (Tessavon::DesignIds::height), 0);

    // Sides from 1 to maxSide are accepted; a failed conversion gives 0 and is rejected.
    const auto isSide = [] (int side) { return side >= 1 && side <= Tessavon::DesignIds::maxSide; };

    if (!isSide (width) || !isSide (height))
        return;

    // callAsync needs a message manager, so the resize is skipped when none exists.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // The SafePointer skips an editor deleted before the call runs. Only the size changes and the
    // position is kept.
    juce::MessageManager::callAsync (
        [safeEditor = juce::Component::SafePointer<juce::AudioProcessorEditor> (editor), width, height]
        {
            if (auto* e = safeEditor.getComponent())
                e->setBounds (e->getX(), e->getY(), width, height);
        });
}

void MagicProcessorState::timerCallback()
{
    // Each call creates its path on first use, under properties > playhead.
    getPropertyAsValue ("playhead:bpm").setValue (playHead.bpm);
    getPropertyAsValue ("playhead:timeInSeconds").setValue (playHead.timeInSeconds);
    getPropertyAsValue ("playhead:timeSigNumerator").setValue (playHead.timeSigNumerator);
    getPropertyAsValue ("playhead:timeSigDenominator").setValue (playHead.timeSigDenominator);
    getPropertyAsValue ("playhead:isPlaying").setValue (playHead.isPlaying);
    getPropertyAsValue ("playhead:isRecording").setValue (playHead.isRecording);
}
} // namespace Mavrel
