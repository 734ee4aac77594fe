#pragma once

#include "support/ScreenDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <memory>

namespace KestraTest
{
/** The hosted plug-in's editor in a window of its own on the virtual screen, as a host shows it,
    with the screen driver that works its controls and reads its pixels. Design rectangles are
    units of the editor's 604-wide design; they lie on the screen scaled by the window's width /
    604. Message thread only. */
class HostedEditorWindow
{
public:
    /** Opens the editor with its window's top left at that screen position. */
    explicit HostedEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft = {100, 100});

    /** Deleting the editor takes the plug-in's view out of the window before the window goes, as
        a host closes it. */
    ~HostedEditorWindow() { close(); }

    void close();

    /** Asks for the size as a host's resizable window does, and gives the size the plug-in chose. */
    juce::Point<int> resizeTo (int width, int height);
    juce::Point<int> size() const { return {editor->getWidth(), editor->getHeight()}; }

    juce::Rectangle<int> toScreen (juce::Rectangle<float> designArea) const;
    juce::Point<int> toScreen (juce::Point<float> designPoint) const;

    /** What the screen shows of the design area now. */
    juce::Image capture (juce::Rectangle<float> designArea) const;

    /** What the screen shows of the design area once what was posted before the call has run and
        the area has then kept the same pixels for a tenth of a second while the message loop ran
        (the plug-in draws a repaint on a timer of its own). */
    juce::Image captureSettled (juce::Rectangle<float> designArea) const;

    /** A click at the centre of the design area. */
    void click (juce::Rectangle<float> designArea);

    /** A drag from the centre of the design area by the design offset. */
    void drag (juce::Rectangle<float> designArea, juce::Point<float> designOffset);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ScreenDriver screen;

private:
    /** Runs the message loop until the plug-in has written its window settings after the last
        change of the window (its opening or a resize), as it does, with its resize limits set from
        the display, once the window has kept still for half a second. */
    void waitUntilSettled() const;

    std::filesystem::file_time_type lastChange;
};

/** Records what a host hears of one parameter: its changes and its gestures. */
class ParameterWatch : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWatch (juce::AudioProcessorParameter& parameterToWatch);
    ~ParameterWatch() override;

    juce::AudioProcessorParameter& parameter;
    int changes = 0, gesturesBegun = 0, gesturesEnded = 0;

private:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gesturesBegun : gesturesEnded); }
};
} // namespace KestraTest
