#pragma once

#include "common/ValueTreeWrapper.h"

namespace Tessavon::Garrowin
{
/** One download of a release ("DownloadProperties"): key, name, platform, size and a
    "ManifestProperties" child listing its files. */
class DownloadProperties : public ValueTreeWrapper
{
public:
    /** The download's file list ("ManifestProperties"). */
    class ManifestProperties : public ValueTreeWrapper
    {
    public:
        ManifestProperties();
        explicit ManifestProperties (const juce::ValueTree& manifestTree);

        /** "files" = the n paths joined with a line feed. */
        void setFiles (const juce::String* first, int n);

        /** The "files" text split at line feeds; every piece counts, an empty text gives none, and
            so does a text that is not well-formed UTF-8. */
        juce::StringArray getFiles() const;

    protected:
        void setDefaultProperties() override;
    };

    DownloadProperties();
    explicit DownloadProperties (const juce::ValueTree& downloadTree);

protected:
    void setDefaultProperties() override;
};
} // namespace Tessavon::Garrowin
