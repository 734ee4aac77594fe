#pragma once

#include "common/Product.h"
#include "common/ValueTreeWrapper.h"

namespace Tessavon::Garrowin
{
/** One release of the product ("ReleaseProperties"): version, description, publication time,
    download link, an optional current build and the "DownloadsProperties" list. */
class ReleaseProperties : public ValueTreeWrapper
{
public:
    /** The release's current build ("CurrentBuildProperties"). */
    class CurrentBuildProperties : public ValueTreeWrapper
    {
    public:
        CurrentBuildProperties();
        explicit CurrentBuildProperties (const juce::ValueTree& buildTree);

        void setUploadedAt (const juce::Time& time);

    protected:
        void setDefaultProperties() override;
    };

    ReleaseProperties();
    explicit ReleaseProperties (const juce::ValueTree& releaseTree);

    void setPublishedAt (const juce::Time& time);
    void setDownloadUrl (const juce::URL& url);

    /** Reads a release tree into a release record; a detached release reads as an empty record. */
    static Product::ReleaseData readReleaseData (const ReleaseProperties& release);

    /** Builds a fresh release tree from a record. The first set flag (latest, current,
        pre-release) decides the tree's "releaseFlag"; with none set it has none. */
    static ReleaseProperties buildReleaseTree (const Product::ReleaseData& data, bool latest, bool current,
                                               bool preRelease);

protected:
    void setDefaultProperties() override;
};

/** Finds, depth first and each node before its descendants, the first "ReleaseProperties"
    below start (or below root's tree) whose "releaseFlag" equals flag; an invalid tree when
    there is none. */
juce::ValueTree findReleaseByFlag (const ValueTreeWrapper& root, const juce::var& flag,
                                   const juce::ValueTree* start = nullptr);
} // namespace Tessavon::Garrowin
