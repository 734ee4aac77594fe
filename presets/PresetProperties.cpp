/*
 * Wraps a published preset's ValueTree node. Its setters store the upload time, uploader and
 * download URL as text, and its static readers turn a node back into a Product::PresetEntry. Times
 * and URLs pass through CatalogueValues, so an absent or unreadable upload time reads back as time
 * 0.
 */
#include "presets/PresetProperties.h"

#include "presets/CatalogueIds.h"
#include "presets/CatalogueValues.h"

namespace Tessavon::Garrowin
{
namespace Ids = CatalogueIds;

PresetProperties::PresetProperties()
    : ValueTreeWrapper (Ids::presetProperties)
{
}

PresetProperties::PresetProperties (const juce::ValueTree& presetTree)
    : ValueTreeWrapper (Ids::presetProperties, presetTree)
{
}

void PresetProperties::setDefaultProperties()
{
    // Only "selected" gets a default; the other properties stay absent until they are set.
    setBoolProperty (false, Ids::selected);
}

void PresetProperties::setUploadedAt (const juce::Time& time)
{
    setStringProperty (CatalogueValues::timeToText (time), Ids::uploadedAt, false);
}

void PresetProperties::setUploadedBy (const juce::String& id, const juce::String& name, const juce::String& email)
{
    // The uploader's fields use the generic "id", "name" and "email" properties directly on the
    // preset node.
    setStringProperty (id, Ids::id, false);
    setStringProperty (name, Ids::name, false);
    setStringProperty (email, Ids::email, false);
}

void PresetProperties::setDownloadUrl (const juce::URL& url)
{
    setStringProperty (CatalogueValues::urlToText (url), Ids::downloadUrl, false);
}

Product::Uploader PresetProperties::readUploadedBy (const PresetProperties& preset)
{
    // Absent properties read back as empty strings.
    return {preset.tree[Ids::id].toString(), preset.tree[Ids::name].toString(), preset.tree[Ids::email].toString()};
}

Product::PresetEntry PresetProperties::readPresetEntry (const PresetProperties& preset)
{
    Product::PresetEntry entry;
    // There is no setter for fileHash here, so it is read exactly as some other writer stored it.
    entry.fileHash = preset.tree[Ids::fileHash].toString();
    entry.uploadedAt = CatalogueValues::timeFromText (preset.tree[Ids::uploadedAt]);
    entry.uploadedBy = readUploadedBy (preset);
    entry.downloadUrl = CatalogueValues::urlFromText (preset.tree[Ids::downloadUrl]);
    return entry;
}
} // namespace Tessavon::Garrowin
