/*
 * Keeps the selector's swatches in an array of exactly numSwatches colours, filled from the user
 * settings on construction and written back on destruction. The colours are stored under one XML
 * value, one child element per colour holding hex text. Loading reads at most numSwatches children
 * in order and leaves the rest transparent black. Saving only marks the settings as changed; the
 * properties file writes them after its save delay or when it is destroyed.
 */
#include "design/ColourSelectorWithSwatches.h"

namespace Mavrel
{
namespace
{
const juce::String swatchesKey{"swatches"};
const juce::String colourTag{"colour"};
constexpr int saveDelayMs = 3000;
} // namespace

ColourSelectorWithSwatches::ColourSelectorWithSwatches()
{
    store.setStorageParameters (getStoreOptions());
    loadSwatches();
}

ColourSelectorWithSwatches::~ColourSelectorWithSwatches()
{
    saveSwatches();
}

juce::PropertiesFile::Options ColourSelectorWithSwatches::getStoreOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Mavrel_gui_magic";
    options.filenameSuffix = ".settings";
    options.folderName = "Brastwick";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = saveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

int ColourSelectorWithSwatches::getNumSwatches() const
{
    return swatches.size();
}

juce::Colour ColourSelectorWithSwatches::getSwatchColour (int index) const
{
    // An out-of-range index gives a default-constructed colour, because juce::Array's operator[]
    // returns one.
    return swatches[index];
}

void ColourSelectorWithSwatches::setSwatchColour (int index, const juce::Colour& colour)
{
    // Writes outside 0 to numSwatches - 1 are ignored, so the count stays fixed.
    if (juce::isPositiveAndBelow (index, swatches.size()))
        swatches.set (index, colour);
}

void ColourSelectorWithSwatches::loadSwatches()
{
    // Resetting to numSwatches transparent black colours first keeps the count fixed when there
    // are no settings or fewer stored colours.
    swatches.clearQuick();
    swatches.insertMultiple (0, juce::Colours::transparentBlack, numSwatches);

    auto* settings = store.getUserSettings();
    if (settings == nullptr)
        return;

    const auto xml = settings->getXmlValue (swatchesKey);
    if (xml == nullptr)
        return;

    for (int i = 0; i < juce::jmin (numSwatches, xml->getNumChildElements()); ++i)
        swatches.set (i, juce::Colour ((juce::uint32) xml->getChildElement (i)->getAllSubText().getHexValue32()));
}

void ColourSelectorWithSwatches::saveSwatches()
{
    auto* settings = store.getUserSettings();
    if (settings == nullptr)
        return;

    // Reusing the stored element keeps its tag and attributes; a new one is made when nothing is
    // stored yet.
    auto xml = settings->getXmlValue (swatchesKey);
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (swatchesKey);

    // Old children are dropped so the stored list matches the current swatches one for one.
    xml->deleteAllChildElements();
    for (const auto& colour : swatches)
        xml->createNewChildElement (colourTag)->addTextElement (colour.toDisplayString (true));

    settings->setValue (swatchesKey, xml.get());
    settings->setNeedsToBeSaved (true);
}
} // namespace Mavrel
