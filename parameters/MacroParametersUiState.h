#pragma once

#include "compat/ListenerList.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Tessavon::FxRack::MacroParametersUi
{
/** The view state of the editor's macro panel (expanded or not, the page of knobs shown, the macro
    whose assignment or controller editor is open) in a "UIState" tree saved with the rack, turned
    into typed notifications for the panel's components.

    The tree changes and notifications come on the message thread; listeners may add and remove
    themselves from any thread (the list is locked). */
class State : private juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Not called by the state. */
        virtual void uiStateChanged() {}
        virtual void expandedViewChanged (bool isExpanded) {}
        virtual void currentPageChanged (int page) {}
        virtual void assignmentEditorChanged (const juce::String& openEditor) {}
        virtual void controllerEditorChanged (const juce::String& openEditor) {}
    };

    /** Starts on a fresh tree with its defaults. */
    State();
    ~State() override;

    /** Shares a "UIState" tree, or takes a fresh one for any other tree, fills in the defaults and
        closes both editors, so that no editor is open after a restore. */
    void setState (const juce::ValueTree& newTree);

    const juce::ValueTree& getTree() const noexcept { return tree; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The tree's type and property names. */
    struct Ids
    {
        const juce::Identifier uiState{"UIState"};
        const juce::Identifier expandedView{"ExpandedView"};
        const juce::Identifier currentPage{"CurrentPage"};
        const juce::Identifier assignmentEditorOpen{"AssignmentEditorOpen"};
        const juce::Identifier controllerEditorOpen{"ControllerEditorOpen"};
        const juce::Identifier numKnobs{"NumKnobs"};
        const juce::Identifier macroParameterState{"MacroParameterState"};
    };

    static const Ids& ids();

private:
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    juce::ValueTree tree;
    compat::ListenerList<Listener, juce::CriticalSection> listeners;

    JUCE_DECLARE_NON_COPYABLE (State)
};
} // namespace Tessavon::FxRack::MacroParametersUi
