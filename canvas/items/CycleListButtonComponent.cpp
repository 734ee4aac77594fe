/*
 * Turns a list parameter into one button that steps through its entries, keeping one picture set
 * per entry. Binding in updateParameter sizes entrySets to the parameter's step count, capped at
 * maximumEntries, and withdraws surplus sets from assetSets as well. updateText then refreshes the
 * state images, which getStateImage and getFilmstripStateImage take from the set or filmstrip
 * section of the entry the current value selects. update offers each key to the entry sets before
 * the base sees it.
 */
#include "canvas/items/CycleListButtonComponent.h"

#include "canvas/CanvasBuilder.h"
#include "canvas/items/ListEntries.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
CycleListButtonComponent::CycleListButtonComponent (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ListButtonComponentBase (builderToUse, std::move (node))
{
    // Removing the base's single picture set leaves the entry sets as the button's only own
    // pictures; with click toggling off, a click does not flip the toggle state.
    assetSets.removeObject (buttonAssets.get());
    button.setClickingTogglesState (false);
}

CycleListButtonComponent::~CycleListButtonComponent()
{
    // Resetting the attachment before clearing entrySets ends parameter callbacks before the sets
    // they would read are gone.
    attachment.reset();
    entrySets.clear();
}

juce::String CycleListButtonComponent::getEntryPrefix (int entry)
{
    // Example: entry 0 gives "Assets 01" and entry 11 gives "Assets 12"; from entry 99 on, the
    // number has three digits.
    return "Assets " + juce::String (entry + 1).paddedLeft ('0', 2);
}

int CycleListButtonComponent::getNumEntries() const
{
    // The step count is clamped into 0..maximumEntries, so a parameter with 10,000 steps yields
    // 4,096 sets and a negative count yields none.
    return attachment != nullptr ? juce::jlimit (0, maximumEntries, attachment->getParameter().getNumSteps()) : 0;
}

int CycleListButtonComponent::getCurrentEntry() const
{
    if (attachment == nullptr)
        return 0;

    const auto& parameter = attachment->getParameter();
    return ListEntries::getSelectedEntry (parameter, parameter.getValue());
}

//==============================================================================
std::vector<Mavrel::SettableProperty> CycleListButtonComponent::getSettableProperties() const
{
    auto properties = createSettableProperties (*this, false, true);

    // With filmstrips on, the pictures come from the strip, so the per-entry picture keys are left
    // out of the list.
    if (!(bool) getStyleProperty (CanvasIds::useFilmstrips))
        for (const auto* set : entrySets)
            set->appendSettableProperties (properties, configNode);

    return properties;
}

void CycleListButtonComponent::update (const juce::Identifier& property)
{
    const auto value = getStyleProperty (property, true);

    // The first entry set that takes the key ends the call, so such a key never reaches the base.
    for (const auto& set : entrySets)
        if (updateAssetFromProperty (set, property, value))
            return;

    ListButtonComponentBase::update (property);
}

void CycleListButtonComponent::updateParameter (const juce::String& parameterId)
{
    auto* parameter = unbind (parameterId);

    // With no parameter bound, only the caption and pictures are refreshed; the entry sets stay as
    // they were.
    if (parameter == nullptr)
    {
        updateText();
        return;
    }

    showWarning ({});
    attach (*parameter, -1);

    const auto entries = getNumEntries();

    // Example: going from 5 entries to 3 removes the sets at indices 4 and 3, "Assets 05" and then
    // "Assets 04".
    while (entrySets.size() > entries)
    {
        assetSets.removeObject (entrySets.getLast().get());
        entrySets.removeLast();
    }

    while (entrySets.size() < entries)
    {
        // The prefix numbers each new set by its index, so sets stay numbered in order; each
        // starts from the button's off pictures as built-in defaults.
        auto set = createAssetSet (AssetSet::firstPicture, getEntryPrefix (entrySets.size()));
        set->setSlotLabels ({"Normal", "Over", "Down", "Disabled"});
        set->setBuiltInDefaults (getOffPictures());

        // Keys read before the set existed.
        for (const auto& part : set->getPartNames())
            set->assignSlotFromProperty (*this, set->getName() + ":" + part);

        entrySets.add (set);
    }

    updateText();
}

void CycleListButtonComponent::updateText()
{
    updateStateImages();
    ListButtonComponentBase::updateText();
}

//==============================================================================
std::unique_ptr<juce::Drawable> CycleListButtonComponent::getStateImage (int state)
{
    const auto entry = getCurrentEntry();
    // States 0 to 3 are off and 4 to 7 on; kind folds both onto normal, over, down and disabled,
    // and state >= 4 goes in as the on flag.
    const auto kind = state % 4;

    // For off states 1 to 3, a config that names the entry's first slot but not this state's slot
    // returns null instead of a built-in default. Example: only "Assets 02:" plus slot 0 is set,
    // so state 2 of entry 1 gives null.
    if (state >= 1 && state <= 3)
    {
        const auto prefix = getEntryPrefix (entry) + ":";

        if (configNode.hasProperty (prefix + getStateSlots()[0])
            && !configNode.hasProperty (prefix + getStateSlots()[state]))
            return nullptr;
    }

    // An entry with no set, such as 0 while none exist, or a set without a drawable falls back to
    // the base's image; the drawable is copied because the caller gets its own.
    if (juce::isPositiveAndBelow (entry, entrySets.size()))
        if (const auto asset = entrySets[entry]->getAssetForState (kind == 1, kind == 2, state >= 4, kind == 3))
            if (const auto* drawable = asset->getDrawable())
                return drawable->createCopy();

    return ListButtonComponentBase::getStateImage (state);
}

std::unique_ptr<juce::Drawable> CycleListButtonComponent::getFilmstripStateImage (int state)
{
    const auto entries = getNumEntries();

    if (entries < 1)
        return nullptr;

    // Integer division: 10 frames over 3 entries gives 3 per entry with the last frame unused;
    // fewer frames than entries gives 0, so every state returns null.
    const auto framesPerEntry = getNumFilmstripFrames() / entries;
    const auto kind = state % 4;

    if (kind >= framesPerEntry)
        return nullptr;

    // Example: 3 frames per entry, entry 2 and kind 1 select frame 7.
    const auto frame = getFilmstripFrame (*this, framesPerEntry * getCurrentEntry() + kind);

    if (frame.isNull())
        return nullptr;

    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (frame);
    return image;
}
} // namespace Tessavon::Pellomir
