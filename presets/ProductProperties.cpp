/*
 * Keeps the catalogue's product node in a value tree. setDefaultProperties writes the identity,
 * text, link, version and local-path properties, then appends freshly reset "ReleasesProperties"
 * and "PresetsProperties" children. The URL setters store the text that CatalogueValues::urlToText
 * makes. The description and tagline setters also queue an update on the private AsyncUpdater.
 * setPluginFormatCategories keeps one comma-joined property per plug-in format in a child node,
 * then inverts a change flag.
 */
#include "presets/ProductProperties.h"

#include "presets/CatalogueIds.h"
#include "presets/CatalogueValues.h"
#include "presets/PresetsProperties.h"
#include "presets/ReleasesProperties.h"

namespace Tessavon::Garrowin
{
namespace Ids = CatalogueIds;

ProductProperties::ProductProperties()
    : ValueTreeWrapper (Ids::productProperties)
{
}

ProductProperties::ProductProperties (const juce::ValueTree& productTree)
    : ValueTreeWrapper (Ids::productProperties, productTree)
{
}

ProductProperties::~ProductProperties()
{
    // Drops any update that setDescription or setTagline queued, so no callback is pending once
    // the object is gone.
    cancelPendingUpdate();
}

void ProductProperties::setDefaultProperties()
{
    setBoolProperty (false, Ids::newProduct);
    setBoolProperty (false, Ids::selected);
    setStringProperty ({}, Ids::id, false);
    setStringProperty ({}, Ids::name, false);
    setStringProperty ({}, Ids::description, false);
    setStringProperty ({}, Ids::tagline, false);
    setWebsite ({});
    setManageUrl ({});
    setStringProperty ({}, Ids::creatorId, false);
    setStringProperty ({}, Ids::creatorName, false);
    setIconUrl ({});
    // The defaults are the categories of a default-constructed Product.
    setPluginFormatCategories (Product().pluginFormatCategories);
    setStringProperty ({}, Ids::nextVersion, false);
    setIntPropertyAlwaysNotify (2, Ids::nextVersionIncrementPart);
    setStringProperty ({}, Ids::localPresetPath, false);

    // Each list is reset before it is appended, so the child added to the product is its real tree
    // with its own defaults.
    ReleasesProperties releases;
    releases.resetToDefaults();
    tree.appendChild (releases.tree, nullptr);

    PresetsProperties presets;
    presets.resetToDefaults();
    tree.appendChild (presets.tree, nullptr);
}

void ProductProperties::setDescription (const juce::String& description)
{
    setStringProperty (description, Ids::description, false);
    triggerAsyncUpdate();
}

void ProductProperties::setTagline (const juce::String& tagline)
{
    setStringProperty (tagline, Ids::tagline, false);
    triggerAsyncUpdate();
}

void ProductProperties::setWebsite (const juce::URL& url)
{
    setStringProperty (CatalogueValues::urlToText (url), Ids::website, false);
}

void ProductProperties::setManageUrl (const juce::URL& url)
{
    setStringProperty (CatalogueValues::urlToText (url), Ids::manageUrl, false);
}

void ProductProperties::setIconUrl (const juce::URL& url)
{
    setStringProperty (CatalogueValues::urlToText (url), Ids::iconUrl, false);
}

void ProductProperties::setPluginFormatCategories (const std::map<juce::Identifier, juce::StringArray>& categories)
{
    // A detached wrapper has no tree to hold the child, so nothing is written.
    if (isEmpty())
        return;

    // An existing child is reused, so repeated calls update one node rather than adding more.
    auto categoriesTree = tree.getChildWithName (Ids::pluginFormatCategories);

    if (!categoriesTree.isValid())
    {
        categoriesTree = juce::ValueTree (Ids::pluginFormatCategories);
        tree.appendChild (categoriesTree, nullptr);
    }

    // For example, {VST3: ["Fx", "Delay"]} sets VST3 to "Fx,Delay". Formats missing from the map
    // keep whatever value they already had.
    for (const auto& [format, names] : categories)
        categoriesTree.setProperty (format, names.joinIntoString (","), nullptr);

    // The flag is inverted on every call, so its value changes even when the categories written
    // equal the old ones.
    CatalogueValues::invertChangeFlag (*this, Ids::pluginFormatCategoriesChangeFlag);
}
} // namespace Tessavon::Garrowin
