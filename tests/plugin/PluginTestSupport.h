#pragma once

#include "parameters/MacroParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
    for (auto* parameter : processor.getParameters())
        if (auto* macro = dynamic_cast<Tessavon::MacroParameter*> (parameter);
            macro != nullptr && macro->getIndex() == number)
            return macro;

    return nullptr;
}
/** The creator rack's macros the host sees, by ascending number, with their names. */
inline const std::vector<std::pair<int, const char*>>& creatorRackHostMacros()
{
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
} // namespace KestraTest
