#pragma once

#include <juce_core/juce_core.h>

namespace Tessavon::Garrowin
{
/** Reads an ISO 8601 time text of a manifest. Trailing "Z"s are dropped, a fraction of seconds
    is cut or padded to three digits (a zone offset after it is kept) and the text is read as
    UTC unless it carries an offset. Gives the 1970 epoch for an empty or unreadable text. */
juce::Time parseIsoTime (const juce::String& text);
} // namespace Tessavon::Garrowin
