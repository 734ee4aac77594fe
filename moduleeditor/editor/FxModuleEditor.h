#pragma once

#include "moduleeditor/editor/CategoryColourScheme.h"
#include "moduleeditor/editor/DrawableButtonLAF.h"
#include "moduleeditor/editor/ElementCaption.h"
#include "moduleeditor/editor/RoundedRotaryArcLAF.h"
#include "modules/host/sidechain/extdsp_Send.h"
#include "modules/host/state/ModuleUiDescription.h"
#include "parameters/ModuleEditorMarks.h"
#include "widgets/DisappearingSliderLabel.h"
#include "widgets/MetersDisplay.h"
#include "widgets/MetersValueBoxDisplay.h"
#include "widgets/OndrelleSvg.h"
#include "widgets/OptUiElementSwitcher.h"
#include "widgets/ThreadSafeButton.h"
#include "widgets/ThreadSafeSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Tessavon::FxRack
{
class ButtonListBase;
class CircularStepSequencer;
class FxModuleEditorOverlay;
class FxModuleProcessor;
class ModuleSliderLabel;
class ModuleUiElement;
class MultibandGrMeterDisplay;
class OversamplingEnabledButton;
class Processor;

/** The editor panel of one rack module node: the module's parameter widgets, built by a backend
    from the node's UI description, around a header of the randomiser's strength knob, dice and
    lock toggle, the level meter, and what the node calls for: the gain-reduction meter with its
    readout, the multiband gain-reduction display, the oversampling toggle, the send-name field,
    and at most one overlay (the side-chain selector, or the prompt for a send without a name).
    Every resize lays the children out anew and the captions are painted over them. The strength
    and the lock state are kept with the node's saved UI values, so they survive the editor and
    travel with the node's state.

    Threads: everything runs on the message thread, except the parameter listener's callbacks,
    which only store the value and its flag atomically (see CppBackend) and trigger one
    asynchronous update; widgets are touched only on the message thread. The node and the rack
    outlive the editor; the editor deletes what it owns in an order that leaves no widget with a
    deleted look-and-feel. */
class FxModuleEditor : public juce::AudioProcessorEditor,
                       public juce::AsyncUpdater,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener,
                       public extdsp_Send::Listener,
                       public ModuleEditorMarks
{
public:
    class EditorBackend;
    class CppBackend;
    class ModuleParameterListener;

    /** Builds the whole panel for the node of the rack (which may be null). */
    FxModuleEditor (FxModuleProcessor& node, Processor* rack);
    ~FxModuleEditor() override;

    /** Shows each parameter's lock toggle while the Lock toggle is on, as far as its widget (or
        the button list standing for it) is shown; hides them all while it is off. */
    void updateRandomLockButtons();

    /** Binds the control to the node's saved UI value of the control's name, made when missing:
        a kept value is shown in the control, otherwise the control's value is kept. */
    void registerSavedStateUiComponent (FxModuleProcessor& node, juce::Component& control);

    /** A copy of the first record whose name or display name equals the key; a default record
        when none does. */
    static ModuleUiElementInfo findElementInfo (const ModuleUiElementInfo* first, int count, const juce::String& key);

    /** Moves every free parameter of the module by a random amount around its value, the largest
        move being the strength times the parameter's range; -1 takes the strength knob's value.
        Locked parameters, the steps under the sequencer lock, parameters that a macro or an
        automation slot drives and the module's switches (enable, bypass, oversampling) stay. */
    void randomiseParameters (float strength);

    /** Styles the widgets the backend made: their looks, value labels, lock toggles, button lists
        and the step sequencer. Run once by the backend. */
    void initialiseCppModuleUiElementPresentation();

    /** Builds the switchers that show a module's optional widgets by a controlling parameter. */
    void initialiseOptUiElementSwitchers();

    //==============================================================================
    /** Places every child in the area: the header, then the widgets by their slots. */
    void layoutElements (juce::Rectangle<int> area);

    /** The captions of the last layout whose owners show, unless a value label covers them. */
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    void handleAsyncUpdate() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    /** The send's name reaches the name field, or, while the send has none of its own, the prompt
        for one replaces the overlay; from another thread through the message thread. */
    void sendNameChanged (const juce::String& displayName) override;

    //==============================================================================
    /** The node's mapping code reaches the widgets' elements through these while the editor is
        open: the elements in widget order (null for a parameter without a widget). */
    int getNumElements() const override;
    Element* getElement (int index) override;
    void repaintEnableIndicator() override;

    //==============================================================================
    FxModuleProcessor& moduleProcessor;
    Processor* const rackProcessor;
    ModuleUiDescription uiDescription;
    juce::OwnedArray<juce::LookAndFeel> elementLookAndFeels;
    CategoryColourScheme categoryColours;
    juce::Rectangle<float> layoutArea;
    juce::Array<juce::Rectangle<int>> cellBounds;
    juce::Array<ElementCaption> captions;
    juce::OwnedArray<ButtonListBase> buttonLists;
    QZ::Meters::Display levelMeter;
    std::unique_ptr<QZ::Meters::Display> gainReductionMeter;
    std::unique_ptr<QZ::Meters::ValueBoxDisplay> gainReductionValueBox;
    std::unique_ptr<CircularStepSequencer> circularStepSequencer;
    std::unique_ptr<QZ::ThreadSafeButton> circularStepSequencerLockButton;
    std::unique_ptr<FxModuleEditorOverlay> activeOverlay;
    std::unique_ptr<OversamplingEnabledButton> oversamplingButton;
    std::unique_ptr<juce::Label> sendNameLabel;
    juce::OwnedArray<QZ::DisappearingSliderLabel> disappearingLabels;
    juce::StringArray disappearingLabelNames;
    juce::Array<ModuleSliderLabel*> sliderLabels;
    juce::OwnedArray<juce::Component> parameterComponents;
    juce::OwnedArray<juce::Component> parameterLabels;
    juce::OwnedArray<QZ::OptUiElementSwitcher> optUiElementSwitchers;
    std::map<juce::String, ModuleUiElement*> elementsById;
    std::map<juce::String, juce::Component*> componentsById;
    /** Per parameter index: the last value reported and whether the widget still has to show it.
        Sized once before the parameter listener is registered. */
    std::vector<std::atomic<float>> pendingValues;
    std::vector<std::atomic<bool>> pendingValueFlags;
    juce::NotificationType uiUpdateNotification = juce::dontSendNotification;
    std::unique_ptr<RoundedRotaryArcLAF> randomizeStrengthLookAndFeel;
    QZ::ThreadSafeSlider randomizeStrengthSlider{"RandomizeStrength"};
    DrawableButtonLAF randomizeButtonLookAndFeel;
    QZ::ThreadSafeButton randomizeButton{"Randomize"};
    DrawableButtonLAF randomLockButtonLookAndFeel;
    QZ::ThreadSafeButton randomLockButton{"Lock"};
    juce::OwnedArray<QZ::ThreadSafeButton> parameterLockButtons;
    std::map<juce::Component*, juce::String> parameterLockIds;
    std::map<juce::String, juce::Component*> parameterLockButtonsById;
    std::unique_ptr<ModuleParameterListener> parameterListener;
    std::unique_ptr<EditorBackend> backend;
    juce::Rectangle<int> remainingArea, fullArea;
    std::unique_ptr<OndrelleSvg> logo;
    std::unique_ptr<MultibandGrMeterDisplay> multibandGainReductionDisplay;

private:
    void setUpHeader();
    void setUpLevelMeter();
    void setUpSendName();
    void setUpGainReduction();
    void setUpOversampling();
    void setUpSidechainOverlay();
    void setUpMultibandDisplay();
    /** Marks the widgets of parameters that macros drove before the editor opened. */
    void markMacroAssignments();
    void showSendName (const juce::String& displayName);

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxModuleEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModuleEditor)
};
} // namespace Tessavon::FxRack
