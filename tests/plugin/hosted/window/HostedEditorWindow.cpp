#include "plugin/hosted/window/HostedEditorWindow.h"

#include "support/MessagePump.h"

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

    // The plug-in sets its resize limits from the display once the window has kept still for
    // half a second.
    pumpMessagesFor (1000);
}

void HostedEditorWindow::close()
{
    if (editor == nullptr)
        return;

    // The window first settles: JUCE's embedding component answers a resize of the plug-in's
    // window with a call posted to itself, which must not outlive it.
    pumpMessagesFor (700);
    editor.reset();
    pumpMessagesFor (50);
}

juce::Point<int> HostedEditorWindow::resizeTo (int width, int height)
{
    editor->setSize (width, height);
    pumpMessagesFor (50);
    return size();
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

float imageDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || a.getBounds() != b.getBounds())
        return 255.0f;

    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue());
        }

    return (float) (sum / (3.0 * a.getWidth() * a.getHeight()));
}
} // namespace KestraTest
