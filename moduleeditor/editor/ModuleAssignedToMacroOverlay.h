#pragma once

#include "moduleeditor/editor/ModuleUiElementOverlay.h"
#include "modules/host/state/ModuleUiElementInfo.h"
#include "parameters/MacroDeletionWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessavon::FxRack
{
/** Marks a widget whose parameter a macro drives: a translucent white plate with the macro's
    name and, when there is room, the widget's value with its unit. The macro is found among the
    parameters of the plug-in whose editor holds the module editor that holds this overlay; it is
    looked up again whenever the overlay moves in the component tree. A change of the plug-in's
    parameter information (a macro renamed) repaints it. Outside two nested processor editors, or
    without its macro (also once the macro is deleted), it draws nothing.

    Message thread, except `audioProcessorChanged`, which may come from any thread and then only
    triggers an asynchronous repaint. */
class ModuleAssignedToMacroOverlay : public ModuleUiElementOverlay,
                                     private juce::AudioProcessorListener,
                                     private juce::AsyncUpdater
{
public:
    explicit ModuleAssignedToMacroOverlay (ModuleUiElement& element);
    ~ModuleAssignedToMacroOverlay() override;

    /** Where the parts go in an overlay of this size. */
    struct Layout
    {
        juce::Rectangle<float> plate;
        float cornerSize = 0.0f;
        float fontHeight = 0.0f;
        /** A wide plate shows the name across; a tall one top to bottom. */
        bool wide = true;
        bool showsValue = false;
        /** The area of the name and the value, unrotated. */
        juce::Rectangle<float> textArea;
    };

    static Layout getLayout (float width, float height);

    /** The value as the value line shows it: on the element's step (two decimals when
        continuous), within its range, with its unit after a blank. */
    static juce::String formatValue (float value, const ModuleUiElementInfo& info);

    /** The value the element's widget shows: a slider's (also behind a value label), a toggle's
        1 or 0, a list's item index; 0 for anything else. */
    static float readWidgetValue (ModuleUiElement& element);

    juce::AudioProcessor* getProcessor() const noexcept { return processor; }
    MacroParameter* getMacroParameter() const noexcept { return macroWatch.getMacro(); }

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void handleAsyncUpdate() override;
    void stopListening();

    juce::AudioProcessor* processor = nullptr;
    MacroDeletionWatch macroWatch{[this] { repaint(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleAssignedToMacroOverlay)
};
} // namespace Tessavon::FxRack
