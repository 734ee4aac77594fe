#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's entry point for JUCE's format wrappers: a new processor, complete when it
    returns, whatever thread asks. The caller owns it. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
