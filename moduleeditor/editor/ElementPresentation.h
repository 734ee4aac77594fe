#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"

namespace Tessavon::FxRack
{
class ModuleComboBox;
class ModuleThreadSafeButton;
class ModuleThreadSafeSlider;

/** The presentation pass of a module editor: makes every widget the backend built a child of the
    editor and, for each one that is laid out and shown, gives it its look, its value label (a
    fading label, or the slider's own one for a value box), the button list standing for a list
    that asks for one, and its lock toggle (hidden, kept with the node's saved UI values). Widgets
    of a named group get neither look nor lock; the first group "circular_step_sequencer" becomes
    the step sequencer with its own lock toggle, which stays hidden.

    Message thread, once per editor, during its construction. */
class ElementPresentation
{
public:
    explicit ElementPresentation (FxModuleEditor& editor);

    void run();

    static inline const juce::String stepSequencerGroup{"circular_step_sequencer"};

private:
    struct Group
    {
        juce::String name;
        juce::Array<ModuleUiElement*> elements;
    };

    /** Gives the element its look and listeners; false when its widget is not of its kind. */
    bool present (ModuleUiElement& element);
    void presentSlider (ModuleThreadSafeSlider& slider);
    void presentToggle (ModuleThreadSafeButton& button);
    void presentList (ModuleComboBox& box);
    void addLockButton (const juce::String& parameterId);
    void addToGroup (ModuleUiElement& element);
    void createStepSequencer (const Group& group);

    /** Hidden, toggling on click, kept with the node's saved UI values, drawn as a padlock. */
    void setUpLock (QZ::ThreadSafeButton& lock);

    FxModuleEditor& editor;
    juce::Array<Group> groups;
};
} // namespace Tessavon::FxRack
