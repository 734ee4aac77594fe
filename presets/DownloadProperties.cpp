/*
 * Wraps a release download's ValueTree node and its manifest child, writes their default
 * properties, and stores the manifest's file paths as one line-feed-joined text. setFiles joins
 * the given paths, and getFiles splits that text back on raw bytes after checking it is
 * well-formed UTF-8. A round trip keeps empty paths between others but loses a lone empty path,
 * and a path that contains a line feed comes back as two.
 */
#include "presets/DownloadProperties.h"

#include "common/Utf8Text.h"
#include "presets/CatalogueIds.h"

#include <algorithm>
#include <string_view>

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

    // first must point to at least n strings; an n of 0 or less stores an empty text.
    for (int i = 0; i < n; ++i)
        files.add (first[i]);

    setStringProperty (files.joinIntoString ("\n"), Ids::files, false);
}

juce::StringArray DownloadProperties::ManifestProperties::getFiles() const
{
    // Split byte for byte, and only text that is well-formed: JUCE's token split steps through
    // characters and miscounts on broken ones.
    const auto text = tree[Ids::files].toString();
    const std::string_view bytes (text.toRawUTF8());
    juce::StringArray files;

    // An empty text gives no files at all rather than one empty path.
    if (bytes.empty() || !Utf8Text::isWellFormed (bytes.data(), bytes.size()))
        return files;

    for (size_t start = 0;;)
    {
        // find returns npos after the last feed, and min turns that into the text's end, so the
        // last piece runs to the end. For example, "a\n\nb" gives "a", "", "b", and a trailing
        // feed adds a final empty piece.
        const auto end = std::min (bytes.find ('\n', start), bytes.size());
        files.add (juce::String::fromUTF8 (bytes.data() + start, (int) (end - start)));

        if (end == bytes.size())
            return files;

        // Steps over the feed itself; if the feed was the last byte, the next round adds an empty
        // piece and then returns.
        start = end + 1;
    }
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
    // Size starts at -1, which is outside any real byte count.
    setInt64PropertyAlwaysNotify (-1, Ids::size);
}
} // namespace Tessavon::Garrowin
