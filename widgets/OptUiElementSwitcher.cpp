/*
 * Each switcher turns its control's position into a choice index and casts a vote for every
 * component it lists, true when the selected choice lists it. Votes sit in a static registry keyed
 * by component and then by switcher, and a component is visible only while all its votes are true.
 * Parameter changes only post an update that rereads the control. The destructor withdraws this
 * switcher's votes and re-evaluates the components that still have votes.
 */
#include "widgets/OptUiElementSwitcher.h"

#include <map>

namespace QZ
{
namespace
{
using Votes = std::map<const OptUiElementSwitcher*, bool>;

/** Every switcher's vote for every component it lists; message thread only. */
std::map<juce::Component*, Votes>& visibilityRegistry()
{
    static std::map<juce::Component*, Votes> registry;
    return registry;
}

// No votes counts as allowed.
bool allVotesAllow (const Votes& votes)
{
    for (const auto& [switcher, vote] : votes)
        if (!vote)
            return false;

    return true;
}
} // namespace

OptUiElementSwitcher::OptUiElementSwitcher (juce::AudioProcessorParameter* parameterToFollow,
                                            juce::Button* buttonControl, juce::Slider* sliderControl,
                                            juce::ComboBox* comboBoxControl, ChoiceLists choiceLists)
    : parameter (parameterToFollow)
    , button (buttonControl)
    , slider (sliderControl)
    , comboBox (comboBoxControl)
    , choices (std::move (choiceLists))
{
    if (parameter != nullptr)
        parameter->addListener (this);

    applyValue (readControlPosition());
}

OptUiElementSwitcher::~OptUiElementSwitcher()
{
    if (parameter != nullptr)
        parameter->removeListener (this);

    auto& registry = visibilityRegistry();

    for (auto it = registry.begin(); it != registry.end();)
    {
        auto& votes = it->second;

        // erase returns 0 when this switcher never voted for the component.
        if (votes.erase (this) == 0)
        {
            ++it;
            continue;
        }

        // A component left without votes keeps its visibility; the others follow the votes left.
        if (votes.empty())
        {
            it = registry.erase (it);
            continue;
        }

        it->first->setVisible (allVotesAllow (votes));
        ++it;
    }

    choices.clear();
    cancelPendingUpdate();
}

void OptUiElementSwitcher::parameterValueChanged (int, float)
{
    // May arrive off the message thread, so the work is deferred to handleAsyncUpdate.
    triggerAsyncUpdate();
}

float OptUiElementSwitcher::readControlPosition() const
{
    if (button != nullptr)
        return button->getToggleState() ? 1.0f : 0.0f;

    if (slider != nullptr)
    {
        const auto range = slider->getMaximum() - slider->getMinimum();
        // A slider from 20 to 100 at 60 gives 0.5; an empty range gives 0.
        return range > 0.0 ? (float) juce::jlimit (0.0, 1.0, (slider->getValue() - slider->getMinimum()) / range)
                           : 0.0f;
    }

    if (comboBox != nullptr)
    {
        const auto selected = comboBox->getSelectedItemIndex();
        const auto numItems = comboBox->getNumItems();

        if (selected < 0 || numItems < 2)
            return 0.0f;

        // Five items with index 3 selected give 3 / 4 = 0.75.
        return juce::jlimit (0.0f, 1.0f, (float) selected / (float) (numItems - 1));
    }

    return 0.0f;
}

void OptUiElementSwitcher::refreshFromController()
{
    if (button != nullptr || slider != nullptr || comboBox != nullptr)
        applyValue (readControlPosition());
}

void OptUiElementSwitcher::applyValue (float position)
{
    const auto numChoices = choices.size();

    if (numChoices == 0)
        return;

    // Three choices at position 0.75: 0.75 x 2 = 1.5 rounds to choice 2; at 0.2 it rounds to
    // choice 0.
    const auto selected = juce::jlimit (0, numChoices - 1, juce::roundToInt (position * (float) (numChoices - 1)));
    std::map<juce::Component*, bool> ownVotes;

    // A component listed under several choices votes true if any of them is selected.
    for (int choice = 0; choice < numChoices; ++choice)
        for (auto* component : choices.getReference (choice))
            if (component != nullptr)
                ownVotes[component] = ownVotes[component] || choice == selected;

    auto& registry = visibilityRegistry();

    for (const auto& [component, vote] : ownVotes)
    {
        auto& votes = registry[component];
        votes[this] = vote;
        // A false vote from another switcher keeps the component hidden.
        component->setVisible (allVotesAllow (votes));
    }
}
} // namespace QZ
