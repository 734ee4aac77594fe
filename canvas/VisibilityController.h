#pragma once

#include "parameters/MacroDeletionWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Tessavon::Pellomir
{
class CanvasBuilder;
class GuiItem;

/** Enables and disables one item by the rule in its node: a controlling host parameter compared
    with a threshold or matched against accepted texts, or the state of another item of the
    design; a disabled item group above it and a bound macro that another macro drives disable it
    too. Owned by its item. Message thread only; parameter changes reach it through an
    attachment, which hands them to the message thread. */
class VisibilityController : public juce::ValueTree::Listener
{
public:
    /** Listens to the node, reads the accepted values and finds the controlling element. */
    VisibilityController (CanvasBuilder& builder, GuiItem& item, juce::ValueTree node);
    ~VisibilityController() override;

    /** Finds the controlling element named by the node's own "EnableCtrlParam" again: a host
        parameter, else a node the value path names, else none; then re-evaluates. A controlling
        macro that is deleted is let go of at once; the item keeps its enablement until then. */
    void updateAttachment();

    /** Reads the ","-separated accepted values; re-evaluates when they are text. */
    void updateVisibleSettings();

    /** Whether the rule enables the item; changes nothing. */
    bool evaluate() const;

    /** Enables or disables the item as the rule says. */
    void reevaluate();

    /** The longest parameter text read to compare it with the accepted values. */
    static constexpr int maximumTextLength = 100;

    /** The middle of the parameter's range, snapped as the range snaps. */
    static float getDefaultThreshold (const juce::RangedAudioParameter& parameter);

    juce::RangedAudioParameter* getControlParameter() const noexcept { return controlParameter; }
    const juce::ValueTree& getControlItemNode() const noexcept { return controlItemNode; }
    const juce::StringArray& getVisibleSettings() const noexcept { return visibleSettings; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

private:
    bool parameterAllows (juce::RangedAudioParameter& parameter) const;
    bool ownMacroIsDriven() const;
    void dropControlParameter();

    CanvasBuilder& builder;
    GuiItem& item;
    juce::ValueTree node;
    juce::StringArray visibleSettings;
    juce::RangedAudioParameter* controlParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    MacroDeletionWatch macroWatch{[this] { dropControlParameter(); }};
    juce::ValueTree controlItemNode;

    JUCE_DECLARE_NON_COPYABLE (VisibilityController)
};
} // namespace Tessavon::Pellomir
