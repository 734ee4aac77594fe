/*
 * Shared helpers for plugin tests: they find a macro's host parameter by number, list the creator
 * rack's host-visible macros, render a generated signal offline through a processor, and build
 * sine generators. `play` and `sine` both assume 48 kHz, so sample indices map straight to time.
 */
#pragma once

#include "parameters/MacroParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace KestraTest
{
/** The gain-reduction interface id as the 16 bytes its publisher gives. */
inline constexpr unsigned char gainReductionInterfaceId[16] = {0x8E, 0x3C, 0x29, 0x2C, 0x95, 0x92, 0x4F, 0x9D,
                                                               0xB2, 0x59, 0x0B, 0x1E, 0x10, 0x0E, 0x41, 0x98};

/** The host parameter of the macro with that number, or nullptr. */
inline Tessavon::MacroParameter* findMacro (juce::AudioProcessor& processor, int number)
{
    // Scans linearly and skips non-macro parameters through the dynamic_cast; the first macro
    // whose index matches is returned.
    for (auto* parameter : processor.getParameters())
        if (auto* macro = dynamic_cast<Tessavon::MacroParameter*> (parameter);
            macro != nullptr && macro->getIndex() == number)
            return macro;

    // No macro has that number, so callers must check the result before using it.
    return nullptr;
}
/** The creator rack's macros the host sees, by ascending number, with their names. */
inline const std::vector<std::pair<int, const char*>>& creatorRackHostMacros()
{
    // Built once on the first call. The numbers have gaps (10, 19, 33–35 and others), so position
    // in the list is not the macro number.
    static const std::vector<std::pair<int, const char*>> macros = {
        {1, "Input"},     {2, "Drive"},      {3, "Low Cut"},   {4, "Tone"},       {5, "Low"},       {6, "Lo Mid"},
        {7, "Hi Mid"},    {8, "High"},       {9, "Bite"},      {11, "Comp"},      {12, "Thresh"},   {13, "Ratio"},
        {14, "Attack"},   {15, "Release"},   {16, "Style"},    {17, "Makeup"},    {18, "Comp Mix"}, {20, "Squeeze"},
        {21, "Blend"},    {22, "Push"},      {23, "Amount"},   {24, "Time"},      {25, "Lo Split"}, {26, "Hi Split"},
        {27, "Lo Depth"}, {28, "Mid Depth"}, {29, "Hi Depth"}, {30, "Tilt"},      {31, "Mid Lvl"},  {32, "Sq Lo Cut"},
        {36, "Key HPF"},  {37, "Focus"},     {38, "Listen"},   {40, "Quality"},   {41, "Heat"},     {42, "Character"},
        {43, "Tint"},     {44, "Color Mix"}, {46, "Clip"},     {47, "Shape"},     {48, "Clip Mix"}, {50, "Limit"},
        {51, "Loud"},     {52, "Ceiling"},   {53, "Lim Rel"},  {54, "Lim Style"}, {55, "Weight"},   {56, "Air"},
        {60, "Output"},   {62, "Soften"},    {63, "Finish"},
    };
    return macros;
}

/** Runs the signal through the processor in 512-sample stereo blocks at 48 kHz; the output RMS
    in dBFS over the second half, and the peak. */
struct Level
{
    // `peak` is a linear absolute sample value, not dB.
    double rmsDb = 0.0, peak = 0.0;
    bool finite = true;
};

// Works in whole blocks, so the length rounds up: 4800 samples gives 10 blocks, or 5120 samples.
// Each call also calls prepareToPlay again.
inline Level play (juce::AudioProcessor& processor, const std::function<float (int)>& signal, int numSamples = 48000)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    Level level;
    double sum = 0.0;
    int counted = 0;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // Both channels get the same mono signal.
        for (int i = 0; i < blockSize; ++i)
            block.setSample (0, i, signal (start + i)), block.setSample (1, i, signal (start + i));

        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = (double) block.getSample (channel, i);
                level.finite = level.finite && std::isfinite (sample);
                level.peak = juce::jmax (level.peak, std::abs (sample));

                // The half is taken per block. With 48000 samples, the first counted block starts
                // at 24064, because the block at 23552 is below 24000.
                if (start >= numSamples / 2)
                    sum += sample * sample, ++counted;
            }
        }
    }

    // jmax avoids dividing by zero when no samples were counted, and the -200 floor gives a finite
    // value for silence.
    level.rmsDb = juce::Decibels::gainToDecibels (std::sqrt (sum / juce::jmax (1, counted)), -200.0);
    return level;
}

inline std::function<float (int)> sine (double hertz, float amplitude = 0.25f)
{
    // Phase comes from the index alone, so the generator keeps no state and any index can be asked
    // for.
    return [hertz, amplitude] (int i)
    { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hertz * i / 48000.0); };
}
} // namespace KestraTest
