#pragma once

#include "presets/ui/PresetIconButton.h"

namespace ZibPresetMenu
{
/** The preset bar's button with the Save icon: a downward arrow above a bar. */
class SavePresetButton final : public PresetIconButton
{
public:
    SavePresetButton()
        : PresetIconButton ("SaveNormal_svg", "SaveHover_svg")
    {
    }
};
} // namespace ZibPresetMenu
