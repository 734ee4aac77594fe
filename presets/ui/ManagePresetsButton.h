#pragma once

#include "presets/ui/PresetIconButton.h"

namespace ZibPresetMenu
{
/** The preset bar's button with the Manage icon: an arrow leaving a rounded square. */
class ManagePresetsButton final : public PresetIconButton
{
public:
    ManagePresetsButton()
        : PresetIconButton ("Manage_svg", "ManageHover_svg")
    {
    }
};
} // namespace ZibPresetMenu
