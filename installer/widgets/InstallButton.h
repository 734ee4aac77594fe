#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pages' large action button (INSTALL, UNINSTALL, REPAIR, Close): a blue frame, its text
    and, while the run will ask for administrator rights, the shield icon at 16 % of its width.
    It looks the same in every state, at half opacity when disabled. Message thread. */
class InstallButton : public juce::Button
{
public:
    InstallButton();
    ~InstallButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    /** Changed by assigning and repainting. */
    juce::String text{"INSTALL"};

    /** The shield; the pages delete it where no elevation prompt follows. */
    std::unique_ptr<juce::Drawable> shieldIcon;
};
