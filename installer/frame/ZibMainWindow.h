#pragma once

#include "installer/frame/UiPersistentCallbacks.h"
#include "installer/frame/UiRuntimeCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QZ
{
class ZibApp;

/** The application's main window. It owns its content and remembers its bounds in the child
    "UiPersistentProperties" of the application tree, which the application keeps in its state
    file: it opens where it was left (centred at its default size the first time), stores every
    move and resize, and moves when someone else changes the stored bounds. Whether it is the
    active window is kept in the runtime tree's "UiRuntimeProperties". Closing it asks the
    application to quit. Message thread. */
class ZibMainWindow : public juce::DocumentWindow
{
public:
    /** content: owned by the window from here on; constrainer: not owned, may be null. The window
        writes its OpenGL flag file with openGLDefault when the file is missing. */
    ZibMainWindow (ZibApp& application, const juce::String& title, juce::Component* content,
                   const juce::ValueTree& runtimeTree, const juce::ValueTree& appTree, bool openGLDefault,
                   juce::Point<int> defaultSize, juce::ComponentBoundsConstrainer* constrainer);

    ~ZibMainWindow() override;

    void resized() override;
    void moved() override;
    void activeWindowStatusChanged() override;
    void closeButtonPressed() override;

    /** The window's own OpenGL flag file: "gl" in the application's folder below the company's in
        the platform's folder of programs' own files; empty when that is unknown. */
    static juce::File findOpenGLFlagFile (ZibApp& application);

private:
    void storeWindowPosition();

    ZibApp& application;
    Properties::UiPersistentCallbacks persistentProperties;
    Properties::UiRuntimeCallbacks runtimeProperties;
    bool openGLDefault;
    juce::ComponentBoundsConstrainer* constrainer;
    juce::Rectangle<int> lastDisplayArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibMainWindow)
};
} // namespace QZ
