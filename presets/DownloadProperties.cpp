#include "presets/DownloadProperties.h"

#include "presets/CatalogueIds.h"

namespace Tessavon::Garrowin
{
namespace Ids = CatalogueIds;

DownloadProperties::ManifestProperties::ManifestProperties()
    : ValueTreeWrapper (Ids::manifestProperties)
{
}

DownloadProperties::ManifestProperties::ManifestProperties (const juce::ValueTree& manifestTree)
    : ValueTreeWrapper (Ids::manifestProperties, manifestTree)
{
}

void DownloadProperties::ManifestProperties::setDefaultProperties()
{
    setStringProperty ({}, Ids::files, false);
}

void DownloadProperties::ManifestProperties::setFiles (const juce::String* first, int n)
{
    juce::StringArray files;

    for (int i = 0; i < n; ++i)
        files.add (first[i]);

    setStringProperty (files.joinIntoString ("\n"), Ids::files, false);
}

juce::StringArray DownloadProperties::ManifestProperties::getFiles() const
{
    const auto text = tree[Ids::files].toString();

    if (text.isEmpty())
        return {};

    return juce::StringArray::fromTokens (text, "\n", "");
}

DownloadProperties::DownloadProperties()
    : ValueTreeWrapper (Ids::downloadProperties)
{
}

DownloadProperties::DownloadProperties (const juce::ValueTree& downloadTree)
    : ValueTreeWrapper (Ids::downloadProperties, downloadTree)
{
}

void DownloadProperties::setDefaultProperties()
{
    setStringProperty ({}, Ids::key, false);
    setStringProperty ({}, Ids::name, false);
    setStringProperty ({}, Ids::platform, false);
    setInt64PropertyAlwaysNotify (-1, Ids::size);
}
} // namespace Tessavon::Garrowin
