#pragma once

#include "common/ValueTreeWrapper.h"

// Text forms of the catalogue's typed values.
namespace Tessavon::Garrowin::CatalogueValues
{
/** ISO 8601 with dividers and milliseconds, in local time with its offset. */
inline juce::String timeToText (const juce::Time& time)
{
    return time.toISO8601 (true);
}

/** An absent or unreadable text gives time 0. */
inline juce::Time timeFromText (const juce::var& text)
{
    return juce::Time::fromISO8601 (text.toString());
}

inline juce::String urlToText (const juce::URL& url)
{
    return url.toString (true);
}

inline juce::URL urlFromText (const juce::var& text)
{
    return juce::URL (text.toString());
}

/** Inverts a change flag (false when absent) so that listeners always see a change. */
inline void invertChangeFlag (ValueTreeWrapper& record, const juce::Identifier& flag)
{
    record.setBoolPropertyAlwaysNotify (!(bool) record.tree.getProperty (flag, false), flag);
}
} // namespace Tessavon::Garrowin::CatalogueValues
