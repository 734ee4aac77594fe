#pragma once

#include "parameters/MacroParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
} // namespace KestraTest
