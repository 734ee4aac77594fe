#include "plugin/hosted/window/HostedEditorWindow.h"

#include "support/MessagePump.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace KestraTest
{
HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : editor (instance.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;

    editor->setTopLeftPosition (topLeft);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    lastChange = std::filesystem::file_time_type::clock::now();
    waitUntilSettled();
}

void HostedEditorWindow::close()
{
    if (editor == nullptr)
        return;

    // The window first settles. JUCE's embedding component answers a resize of the plug-in's
    // window with a call posted to itself, which must not outlive it: it lets go of the plug-in's
    // window (the first step of the editor's deletion), so that nothing more is posted, and what
    // was posted runs while it still lives.
    waitUntilSettled();

    for (auto* child : editor->getChildren())
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
            embedding->removeClient();

    flushMessages();
    editor.reset();
    flushMessages();
}

juce::Point<int> HostedEditorWindow::resizeTo (int width, int height)
{
    editor->setSize (width, height);
    lastChange = std::filesystem::file_time_type::clock::now();
    flushMessages();
    return size();
}

void HostedEditorWindow::waitUntilSettled() const
{
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Brenmoor/KESTRA LT/WindowSettings");
    const auto path = std::filesystem::path (settings.getFullPathName().toStdString());

    // A settings file the plug-in may not write is never written: the limit ends the wait then.
    pumpMessagesUntil (
        [&]
        {
            std::error_code error;
            const auto written = std::filesystem::last_write_time (path, error);
            return !error && written >= lastChange
                   && juce::StringArray::fromTokens (settings.loadFileAsString(), " ", "").size() == 4;
        });
    flushMessages();
}

juce::Rectangle<int> HostedEditorWindow::toScreen (juce::Rectangle<float> designArea) const
{
    return ScreenDriver::designToScreen (*editor, designArea);
}

juce::Point<int> HostedEditorWindow::toScreen (juce::Point<float> designPoint) const
{
    return ScreenDriver::designToScreen (*editor, designPoint);
}

juce::Image HostedEditorWindow::capture (juce::Rectangle<float> designArea) const
{
    return screen.capture (toScreen (designArea));
}

juce::Image HostedEditorWindow::captureSettled (juce::Rectangle<float> designArea) const
{
    flushMessages();
    return screen.captureSettled (toScreen (designArea));
}

void HostedEditorWindow::click (juce::Rectangle<float> designArea)
{
    screen.click (toScreen (designArea.getCentre()));
}

void HostedEditorWindow::drag (juce::Rectangle<float> designArea, juce::Point<float> designOffset)
{
    const auto from = designArea.getCentre();
    screen.drag (toScreen (from), toScreen (from + designOffset));
}

//==============================================================================
ParameterWatch::ParameterWatch (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

ParameterWatch::~ParameterWatch()
{
    parameter.removeListener (this);
}
} // namespace KestraTest
