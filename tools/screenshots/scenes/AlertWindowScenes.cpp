// The plug-in's alert windows: the preset prompts as the preset controls ask them, and an info
// and a question alert, each in the built-in style.

#include "SceneRegistry.h"
#include "moduleeditor/AlertWindowLookAndFeelBase.h"
#include "moduleeditor/TemplateAlertWindow.h"

namespace AlertWindowScenes
{
namespace
{
using Icon = juce::MessageBoxIconType;

/** One alert made by the look-and-feel, shown inside a margin. */
class AlertScene final : public juce::Component
{
public:
    // Indices 0 to 2 are read whatever the array's size, and StringArray gives an empty string
    // past its end; for {"OK"} the window gets "OK", "", "" and a count of 1.
    AlertScene (const juce::String& title, const juce::String& message, const juce::StringArray& buttons, Icon icon)
    {
        alert.reset (
            look.createAlertWindow (title, message, buttons[0], buttons[1], buttons[2], icon, buttons.size(), nullptr));
        addAndMakeVisible (*alert);
        // Inset by margin on every side, so a 300 x 150 alert gives a 340 x 190 scene.
        alert->setTopLeftPosition (margin, margin);
        setSize (alert->getWidth() + 2 * margin, alert->getHeight() + 2 * margin);
    }

    // Destroys the alert before the look-and-feel that created it.
    ~AlertScene() override { alert.reset(); }

private:
    static constexpr int margin = 20;
    Tessavon::FxRack::AlertWindowLookAndFeelBase look;
    std::unique_ptr<juce::AlertWindow> alert;
};

// The registration object can be local, because its constructor has already added the scene to the
// registry; title and message point to string literals, so capturing the pointers stays valid for
// the whole run.
void registerScene (const char* name, const char* title, const char* message, juce::StringArray buttons, Icon icon)
{
    const KestraTools::SceneRegistration registration{
        name, [=] { return std::make_unique<AlertScene> (title, message, buttons, icon); }};
}

// Runs the four registrations during static initialisation; the bool gives the immediately invoked
// lambda somewhere to run.
const bool registered = []
{
    registerScene ("alert-load-preset", "Load Preset?", "Loading will discard any unsaved changes!", {"Yes", "No"},
                   Icon::WarningIcon);
    registerScene ("alert-overwrite-preset", "Overwrite Preset?",
                   "Do you want to overwrite the currently selected preset?", {"Yes", "New Preset", "Cancel"},
                   Icon::WarningIcon);
    registerScene ("alert-info", "Preset Saved", "The preset was saved to your presets folder.", {"OK"},
                   Icon::InfoIcon);
    registerScene ("alert-question", "Reset the rack?", "Every module goes back to its default settings.",
                   {"Reset", "Cancel"}, Icon::QuestionIcon);
    return true;
}();
} // namespace
} // namespace AlertWindowScenes
