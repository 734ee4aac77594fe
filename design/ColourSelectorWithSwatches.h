#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace Mavrel
{
/** A colour selector with JUCE's default options and 32 swatches that every colour and gradient
    panel of the user shares: they are read from the user's swatch file when the selector is built
    and written back when it is destroyed. Without per-user settings the swatches stay transparent
    black and are not saved. Message thread only. */
class ColourSelectorWithSwatches : public juce::ColourSelector
{
public:
    static constexpr int numSwatches = 32;

    ColourSelectorWithSwatches();
    ~ColourSelectorWithSwatches() override;

    /** The options of the swatch file: "Mavrel_gui_magic.settings" in the folder "Brastwick". */
    static juce::PropertiesFile::Options getStoreOptions();

    int getNumSwatches() const override;
    juce::Colour getSwatchColour (int index) const override;
    void setSwatchColour (int index, const juce::Colour& colour) override;

private:
    void loadSwatches();
    void saveSwatches();

    juce::ApplicationProperties store;
    juce::Array<juce::Colour> swatches;

    JUCE_DECLARE_NON_COPYABLE (ColourSelectorWithSwatches)
};
} // namespace Mavrel
