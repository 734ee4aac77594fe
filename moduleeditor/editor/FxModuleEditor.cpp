/*
 * Builds and drives the editor of one module node. The constructor fixes an order: the backend
 * first, then the UI description and category colours, the backend's widgets, header and level
 * meter, the backend's presentation pass, and then the optional pieces (sidechain overlay, send
 * name, gain-reduction meters, multiband display, oversampling button) that exist only when the
 * node provides them. Widget callbacks are forwarded to the backend, and handleAsyncUpdate applies
 * queued parameter values, refreshes the switchers and recomputes lock visibility. The destructor
 * detaches every look-and-feel it set before the members holding them are destroyed.
 */
#include "moduleeditor/editor/FxModuleEditor.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/ButtonListBase.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/CppBackend.h"
#include "moduleeditor/editor/ElementPresentation.h"
#include "moduleeditor/editor/ForcedSendNameChangeOverlay.h"
#include "moduleeditor/editor/ModuleEditorArt.h"
#include "moduleeditor/editor/ModuleEditorLayout.h"
#include "moduleeditor/editor/ModuleParameterListener.h"
#include "moduleeditor/editor/ModuleSliderLabel.h"
#include "moduleeditor/editor/MultibandGrMeterDisplay.h"
#include "moduleeditor/editor/OptionalElementSwitchers.h"
#include "moduleeditor/editor/ParameterRandomiser.h"
#include "moduleeditor/editor/SidechainInputOverlay.h"
#include "modules/host/node/CppFxModuleProcessor.h"
#include "modules/host/ui/OversamplingEnabledButton.h"
#include "parameters/MacroParameter.h"
#include "parameters/managers/Fonts.h"
#include "parameters/managers/ParameterMappings.h"
#include "rack/fxrack/Processor.h"

namespace Tessavon::FxRack
{
FxModuleEditor::FxModuleEditor (FxModuleProcessor& node, Processor* rack)
    : juce::AudioProcessorEditor (node.getAudioProcessor())
    , moduleProcessor (node)
    , rackProcessor (rack)
    , levelMeter (node.getLevelMeter(), QZ::Meters::Display::vertical, QZ::Meters::Display::Mode::peak)
    , randomizeButtonLookAndFeel (nullptr, ModuleEditorArt::create ("DiceDark_svg"),
                                  ModuleEditorArt::create ("DiceLight_svg"), ModuleEditorArt::create ("DiceLight_svg"),
                                  nullptr, ModuleEditorArt::create ("DiceDark_svg"),
                                  ModuleEditorArt::create ("DiceLight_svg"), ModuleEditorArt::create ("DiceLight_svg"))
    , randomLockButtonLookAndFeel (
          nullptr, ModuleEditorArt::create ("PadlockOpenSmall_svg"), ModuleEditorArt::create ("PadlockOpenOver_svg"),
          ModuleEditorArt::create ("PadlockOpenDown_svg"), nullptr, ModuleEditorArt::create ("PadlockClosedNormal_svg"),
          ModuleEditorArt::create ("PadlockClosedOver_svg"), ModuleEditorArt::create ("PadlockClosedDown_svg"))
{
    // Made now, so that a notification from another thread only copies it.
    masterReference.getSharedPointer (this);

    // The backend comes first because nearly every later step calls it.
    backend = std::make_unique<CppBackend> (*this);

    logo = std::make_unique<OndrelleSvg>();
    logo->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*logo);

    // The description and colours must be set before the backend builds widgets and looks; the
    // presentation pass reads featureTags and categoryColours.
    uiDescription = node.getUiDescription();
    categoryColours = CategoryColourScheme::forCategory (uiDescription.category);

    backend->initialiseModuleUiElements();
    setUpLevelMeter();
    setUpHeader();
    backend->initialiseUiElementPresentation();
    setUpSidechainOverlay();
    setUpSendName();
    setUpGainReduction();
    setUpMultibandDisplay();
    setUpOversampling();
    // This runs after all locks and button lists exist, so each lock's visibility follows the
    // random lock toggle and its widget from the outset.
    updateRandomLockButtons();
    // The destructor clears this registration only if it still points here.
    moduleProcessor.setEditorMarks (this);
    markMacroAssignments();
}

void FxModuleEditor::markMacroAssignments()
{
    if (rackProcessor == nullptr)
        return;

    auto& processor = moduleProcessor.getAudioProcessor();

    // Every macro is checked against every parameter, and only ranged parameters can be assigned.
    // Each assignment found marks the parameter with that macro's index.
    for (auto* macro : rackProcessor->getMacros())
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && macro->hasAssignmentOf (ranged))
                setModuleParameterAssignedToMacro (ranged, &processor, macro->getIndex());
}

FxModuleEditor::~FxModuleEditor()
{
    // The check keeps a newer editor's registration from being erased.
    if (moduleProcessor.getEditorMarks() == this)
        moduleProcessor.setEditorMarks (nullptr);

    // Clearing the master reference first makes every weak reference held by pending async calls,
    // and by the send label's callback, read null from here on.
    masterReference.clear();
    activeOverlay.reset();
    parameterListener.reset();

    if (auto* send = moduleProcessor.getSend())
        send->removeListener (this);

    // Members are destroyed after this body, so every widget drops its pointer to a member
    // look-and-feel while both still exist.
    randomizeStrengthSlider.setLookAndFeel (nullptr);
    randomizeButton.setLookAndFeel (nullptr);
    randomLockButton.setLookAndFeel (nullptr);

    if (backend != nullptr)
        backend->clearLookAndFeels();

    for (auto* lock : parameterLockButtons)
        lock->setLookAndFeel (nullptr);

    if (circularStepSequencerLockButton != nullptr)
        circularStepSequencerLockButton->setLookAndFeel (nullptr);

    // The sequencer leaves its source and its step buttons' looks while the buttons still exist.
    circularStepSequencer.reset();
}

//==============================================================================
void FxModuleEditor::setUpLevelMeter()
{
    addAndMakeVisible (levelMeter);
    levelMeter.backgroundDrawable = ModuleEditorArt::create ("LevelMeterBackdrop_svg");

    // The shape is set only when the art could be created; otherwise the meter keeps its own
    // shape.
    if (const auto shape = ModuleEditorArt::create ("LevelMeterShape_svg"))
        levelMeter.setMeterShape (shape.get(), true);

    levelMeter.setScaleMarks ({});
    levelMeter.setColour (QZ::Meters::Display::lowColourId, juce::Colour (0xff32936f));
    levelMeter.setColour (QZ::Meters::Display::midColourId, juce::Colour (0xfff08c1e));
    levelMeter.setColour (QZ::Meters::Display::highColourId, juce::Colour (0xffff1d25));
    levelMeter.setColour (QZ::Meters::Display::trackColourId, juce::Colour (0xff000000));
    levelMeter.setColour (QZ::Meters::Display::scaleTextColourId, juce::Colour (0x00000000));
    levelMeter.threshold = 0.0f;
    levelMeter.upperZoneStart = 6.0f;
    levelMeter.barGap = 0.1f;

    if (levelMeter.isShowing())
        levelMeter.resized();
}

void FxModuleEditor::setUpHeader()
{
    addAndMakeVisible (randomizeStrengthSlider);
    addAndMakeVisible (randomizeButton);
    addAndMakeVisible (randomLockButton);
    randomizeStrengthSlider.setComponentID ("moduleRandomizeAmount");
    randomizeButton.setComponentID ("moduleRandomize");
    randomLockButton.setComponentID ("moduleRandomLock");

    randomizeButton.setLookAndFeel (&randomizeButtonLookAndFeel);
    randomLockButton.setLookAndFeel (&randomLockButtonLookAndFeel);

    randomizeStrengthLookAndFeel = std::make_unique<RoundedRotaryArcLAF> (
        ModuleEditorArt::create ("StrengthKnobBackground_svg"), ModuleEditorArt::create ("StrengthKnobMask_svg").get(),
        categoryColours.colours[0], categoryColours.colours[1], juce::Colours::transparentBlack, true, false, nullptr);
    randomizeStrengthSlider.setLookAndFeel (randomizeStrengthLookAndFeel.get());

    // Passing -1 makes randomiseParameters read the strength knob at click time.
    randomizeButton.onClick = [this] { randomiseParameters (-1.0f); };
    randomLockButton.onClick = [this] { updateRandomLockButtons(); };

    randomizeStrengthSlider.setRange (0.0, 1.0, 0.01);
    // The midpoint of 0.2 puts 0 to 0.2 on the first half of the knob's travel and 0.2 to 1 on the
    // second half.
    randomizeStrengthSlider.setSkewFactorFromMidPoint (0.2);
    randomizeStrengthSlider.setValue (0.2, juce::sendNotificationAsync);
    registerSavedStateUiComponent (moduleProcessor, randomizeStrengthSlider);
    randomizeStrengthSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    randomizeStrengthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    randomLockButton.setClickingTogglesState (true);
    randomLockButton.setToggleState (false, juce::dontSendNotification);
    registerSavedStateUiComponent (moduleProcessor, randomLockButton);
    randomLockButton.setLookAndFeel (&randomLockButtonLookAndFeel);
}

void FxModuleEditor::setUpSendName()
{
    auto* send = moduleProcessor.getSend();

    if (send == nullptr)
        return;

    sendNameLabel = std::make_unique<juce::Label> ("Send Name", send->getSourceName());
    addAndMakeVisible (*sendNameLabel);
    // Arguments: edit on single click, edit on double click, and losing focus does not discard the
    // edit.
    sendNameLabel->setEditable (true, true, false);
    // The text is passed on to the send only while the editor still exists.
    sendNameLabel->onTextChange =
        [label = sendNameLabel.get(), send, editor = juce::WeakReference<FxModuleEditor> (this)]
    {
        if (editor != nullptr && label != nullptr && send != nullptr)
            send->setSendName (label->getText());
    };

    send->addListener (this);
}

void FxModuleEditor::setUpGainReduction()
{
    // Only a CppFxModuleProcessor can supply a gain-reduction source; without one, neither the
    // meter nor its value box is made.
    auto* node = dynamic_cast<CppFxModuleProcessor*> (&moduleProcessor.getAudioProcessor());
    auto* source = node != nullptr ? node->getGainReductionMeter() : nullptr;

    if (source == nullptr)
        return;

    gainReductionMeter =
        std::make_unique<QZ::Meters::Display> (*source, QZ::Meters::Display::vertical, QZ::Meters::Display::Mode::peak);
    gainReductionMeter->setScaleMarks ({});
    gainReductionMeter->setRange (-60.0f, 0.0f, 1.5f);
    gainReductionMeter->setColour (QZ::Meters::Display::lowColourId, juce::Colour (0xffffa500));
    gainReductionMeter->setColour (QZ::Meters::Display::midColourId, juce::Colour (0xff000000));
    gainReductionMeter->setColour (QZ::Meters::Display::highColourId, juce::Colour (0xff000000));
    gainReductionMeter->setColour (QZ::Meters::Display::trackColourId, juce::Colour (0xff000000));
    gainReductionMeter->setColour (QZ::Meters::Display::scaleTextColourId, juce::Colour (0x00000000));
    gainReductionMeter->setReductionMode (true);
    addAndMakeVisible (*gainReductionMeter);

    gainReductionValueBox = std::make_unique<QZ::Meters::ValueBoxDisplay> (QZ::Meters::ValueBoxDisplay::live, *source,
                                                                           QZ::Meters::Display::Mode::peak);
    addAndMakeVisible (*gainReductionValueBox);
    gainReductionValueBox->setColour (QZ::Meters::ValueBoxDisplay::outlineColourId, juce::Colour (0x00000000));
    gainReductionValueBox->decimals = 1;
    gainReductionValueBox->placeholderText = "0.0";
    gainReductionValueBox->zeroPadding = false;
    gainReductionValueBox->setReductionMode (true);
}

void FxModuleEditor::setUpOversampling()
{
    // The button exists only for nodes that have an oversampling enable parameter.
    if (moduleProcessor.getOversamplingEnableParameter() == nullptr)
        return;

    oversamplingButton = std::make_unique<OversamplingEnabledButton> (moduleProcessor);
    addAndMakeVisible (*oversamplingButton);
}

//==============================================================================
void FxModuleEditor::updateRandomLockButtons()
{
    // For example, with the toggle off every lock hides. With it on, a lock shows only if its
    // widget, or that widget's button list, is visible.
    const auto locked = randomLockButton.getToggleState();

    for (auto* lock : parameterLockButtons)
    {
        // Every lock in parameterLockButtons got an entry in addLockButton, so this lookup finds
        // its id.
        const auto& parameterId = parameterLockIds[lock];
        auto* widget = backend != nullptr ? backend->getParameterComponent (parameterId) : nullptr;

        if (widget == nullptr)
            continue;

        // A combo box replaced by a vertical button list is hidden, so visibility is taken from
        // the list; otherwise that lock could never show.
        for (auto* list : buttonLists)
            if (list->getComboBox() == widget)
                widget = list;

        lock->setVisible (locked && widget->isVisible());
    }
}

void FxModuleEditor::registerSavedStateUiComponent (FxModuleProcessor& node, juce::Component& control)
{
    auto& entries = node.getSavedUiComponents();
    SavedStateUiComponent* entry = nullptr;

    // Entries are matched by component name, and an existing name reuses its entry rather than
    // adding another; "cutoff_Lock" always maps to one entry.
    for (auto* candidate : entries)
    {
        if (candidate->getName() == control.getName())
        {
            entry = candidate;
            break;
        }
    }

    if (entry == nullptr)
        entry = entries.add (new SavedStateUiComponent (control.getName()));

    entry->attachComponent (&control);
}

ModuleUiElementInfo FxModuleEditor::findElementInfo (const ModuleUiElementInfo* first, int count,
                                                     const juce::String& key)
{
    // The first entry whose name or label equals the key wins. A null array or a count of zero or
    // less returns default info.
    for (int i = 0; first != nullptr && i < count; ++i)
        if (first[i].name == key || first[i].label == key)
            return first[i];

    return {};
}

void FxModuleEditor::randomiseParameters (float strength)
{
    // -1 is the sentinel for reading the strength knob; any other value is used as given.
    if (strength == -1.0f)
        strength = (float) randomizeStrengthSlider.getValue();

    ParameterRandomiser (*this).randomise (strength);
}

void FxModuleEditor::initialiseCppModuleUiElementPresentation()
{
    ElementPresentation (*this).run();
}

void FxModuleEditor::initialiseOptUiElementSwitchers()
{
    OptionalElementSwitchers (*this).build();
}

//==============================================================================
int FxModuleEditor::getNumElements() const
{
    return parameterComponents.size();
}

ModuleEditorMarks::Element* FxModuleEditor::getElement (int index)
{
    // A widget that is not a ModuleUiElement yields null.
    return dynamic_cast<ModuleUiElement*> (parameterComponents[index]);
}

void FxModuleEditor::repaintEnableIndicator()
{
    repaint();
}

//==============================================================================
void FxModuleEditor::handleAsyncUpdate()
{
    // Values are applied first and the switchers refreshed next, so the lock visibility computed
    // after them reflects the widgets as they now stand.
    if (backend != nullptr)
        backend->applyPendingParameterValues();

    for (auto* switcher : optUiElementSwitchers)
        if (switcher != nullptr)
            switcher->refreshFromController();

    updateRandomLockButtons();
    repaint();
}

void FxModuleEditor::sliderValueChanged (juce::Slider* slider)
{
    if (backend != nullptr)
        backend->sliderValueChanged (slider);

    repaint();
}

void FxModuleEditor::buttonClicked (juce::Button* button)
{
    if (backend != nullptr)
        backend->buttonClicked (button);

    repaint();
}

void FxModuleEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (backend != nullptr)
        backend->comboBoxChanged (box);

    repaint();
}

void FxModuleEditor::sendNameChanged (const juce::String& displayName)
{
    // On the message thread the given name is shown at once. From another thread the async call
    // re-reads the name from the send rather than carrying displayName across.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showSendName (displayName);
        return;
    }

    juce::MessageManager::callAsync (
        [editor = juce::WeakReference<FxModuleEditor> (this)]
        {
            if (editor != nullptr)
                if (auto* send = editor->moduleProcessor.getSend())
                    editor->showSendName (send->getSourceName());
        });
}

void FxModuleEditor::showSendName (const juce::String& displayName)
{
    auto* send = moduleProcessor.getSend();

    if (send == nullptr)
        return;

    // A name holding the send's identity is no name of its own: the prompt for one replaces the
    // overlay and gets the whole editor.
    if (displayName.contains (send->getSourceId().toString()))
    {
        // Assigning here deletes any current overlay, such as the sidechain one. resized then lays
        // out the new overlay over the editor.
        activeOverlay = std::make_unique<ForcedSendNameChangeOverlay> (*this, *send);
        addAndMakeVisible (*activeOverlay);
        resized();
        return;
    }

    if (sendNameLabel != nullptr)
        sendNameLabel->setText (displayName, juce::dontSendNotification);
}

//==============================================================================
// Overlays, the multiband display, layout and captions.

void FxModuleEditor::setUpSidechainOverlay()
{
    auto left = -1, right = -1;

    // Names match case-insensitively, and both channels are required; for example, inputs
    // "sidechainL" at 2 and "sidechainR" at 3 make the overlay, while either one alone does not.
    for (const auto& channel : uiDescription.inputs)
    {
        if (channel.name.equalsIgnoreCase ("sidechainL"))
            left = channel.index;
        else if (channel.name.equalsIgnoreCase ("sidechainR"))
            right = channel.index;
    }

    if (left < 0 || right < 0)
        return;

    activeOverlay = std::make_unique<SidechainInputOverlay> (moduleProcessor, *this);
    addAndMakeVisible (*activeOverlay);
}

void FxModuleEditor::setUpMultibandDisplay()
{
    const auto* processor = moduleProcessor.getMultibandGrMeter();

    // The compressor shows its reduction on its own meter only.
    if (processor == nullptr || uiDescription.typeId == ModuleTypes::compressorTypeId)
        return;

    multibandGainReductionDisplay = std::make_unique<MultibandGrMeterDisplay> (*processor);
    addAndMakeVisible (*multibandGainReductionDisplay);
}

void FxModuleEditor::layoutElements (juce::Rectangle<int> area)
{
    ModuleEditorLayout (*this).run (area);
}

void FxModuleEditor::paintOverChildren (juce::Graphics& g)
{
    // The font height is 1.9% of the editor's height with a floor of 9.5. A height of 400 gives
    // 7.6, raised to 9.5; a height of 600 gives 11.4.
    g.setFont (Fonts::getRobotoRegular().withHeight (juce::jmax ((float) getHeight() * 0.019f, 9.5f)));
    g.setColour (juce::Colour (0xff998d8d));

    for (const auto& caption : captions)
    {
        const auto* owner = caption.owner;

        // A caption is drawn only while its owner is visible and actually on screen.
        if (owner == nullptr || !owner->isVisible() || !owner->isShowing())
            continue;

        // A value label shows the value in place of the caption while it is shown.
        if ((caption.valueLabel != nullptr && caption.valueLabel->shown) || caption.text.isEmpty())
            continue;

        const auto& area = caption.area;
        // The text is inset by 5 on each side and starts with its first baseline at the area's
        // top. For example, x 100 and width 80 draw from 105 across 70.
        g.drawMultiLineText (caption.text, area.getX() + 5, area.getY(), area.getWidth() - 10,
                             juce::Justification::centredTop, 0.0f);
    }
}

void FxModuleEditor::resized()
{
    // The layout area keeps a 1-pixel margin on every side, clamped at zero. For example, 300 by
    // 200 gives {1, 1, 298, 198}, and a width of 1 gives a width of 0.
    layoutElements ({1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2)});
}
} // namespace Tessavon::FxRack
