#include "canvas/state/SvgCheck.h"

#include "canvas/state/RasterImageCheck.h"
#include "canvas/state/SvgReaderWalk.h"
#include "common/XmlPresetGuard.h"

#include <map>
#include <set>

namespace Tessavon::Pellomir
{
namespace
{
const juce::String linkAttribute{"xlink:href"};

/** The id of a "#id" link, as JUCE's reader takes it. */
juce::String linkedId (const juce::XmlElement& element)
{
    const auto link = element.getStringAttribute (linkAttribute);
    return link.startsWithChar ('#') ? link.substring (1) : juce::String();
}

/** The elements JUCE's reader finds for each id: the first in document order that is not a
    <defs>, searched below the root. */
void collectIds (const juce::XmlElement& parent, std::map<juce::String, const juce::XmlElement*>& ids)
{
    for (const auto* child : parent.getChildIterator())
    {
        if (child->hasAttribute ("id") && !child->hasTagName ("defs"))
            ids.emplace (child->getStringAttribute ("id"), child);

        collectIds (*child, ids);
    }
}

bool useChainIsBounded (const juce::XmlElement& use, const std::map<juce::String, const juce::XmlElement*>& ids)
{
    std::set<const juce::XmlElement*> visited{&use};
    const auto* current = &use;

    for (int uses = 1;; ++uses)
    {
        const auto found = ids.find (linkedId (*current));

        if (found == ids.end() || !found->second->hasTagName ("use"))
            return true;

        if (uses >= SvgCheck::maxUseChain || !visited.insert (found->second).second)
            return false;

        current = found->second;
    }
}

/** The width or height attribute as JUCE's reader turns it into a picture size. */
bool sizeAttributeIsSafe (const juce::XmlElement& image, const char* name, double& value)
{
    if (!image.hasAttribute (name))
        return true;

    const auto parsed = (double) image.getStringAttribute (name).getFloatValue();

    if (!std::isfinite (parsed))
    {
        value = 0.0;
        return true;
    }

    value = std::trunc (parsed);
    return value >= 0.0 && value <= (double) RasterImageCheck::maxPixels;
}

bool imageIsSafe (const juce::XmlElement& image, SvgReaderWalk::Pictures& pictures)
{
    const auto link = image.getStringAttribute (linkAttribute);

    if (!link.startsWith ("data:"))
        return link.isEmpty();

    double width = 1.0, height = 1.0;

    if (!sizeAttributeIsSafe (image, "width", width) || !sizeAttributeIsSafe (image, "height", height)
        || width * height > (double) RasterImageCheck::maxPixels)
        return false;

    const auto comma = link.indexOf (",");
    const auto format = link.substring (5, comma).trim();
    const auto semicolon = format.indexOf (";");

    if (!format.substring (semicolon + 1).trim().equalsIgnoreCase ("base64"))
        return true;

    juce::MemoryOutputStream decoded;

    if (!juce::Base64::convertFromBase64 (decoded, link.substring (comma + 1).removeCharacters ("\t\n\r ")))
        return true;

    // JUCE's reader hands the bytes to its picture decoders, whatever the link's type says: they
    // pass the raster check as a picture asset does, and anything else (another SVG) is refused.
    const auto raster = RasterImageCheck::check (decoded.getData(), decoded.getDataSize());
    pictures[&image] = raster;
    return raster.verdict == RasterImageCheck::Verdict::withinLimit;
}

bool elementsAreSafe (const juce::XmlElement& element, const std::map<juce::String, const juce::XmlElement*>& ids,
                      SvgReaderWalk::Pictures& pictures)
{
    if (element.hasTagName ("image") && !imageIsSafe (element, pictures))
        return false;

    if (element.hasTagName ("use") && !useChainIsBounded (element, ids))
        return false;

    for (const auto* child : element.getChildIterator())
        if (!elementsAreSafe (*child, ids, pictures))
            return false;

    return true;
}
/** Element start tags in the text (a "<" before a letter), counted before JUCE builds them all. */
std::int64_t elementStarts (const juce::String& text)
{
    std::int64_t count = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() == '<' && p.isLetter())
            ++count;

    return count;
}
} // namespace

SvgCheck::Result SvgCheck::check (const juce::String& text)
{
    Result result;

    // A drawing of more elements than the reader may make drawables is refused before it is read.
    if (elementStarts (text) > 2 * SvgReaderWalk::Limits::drawables)
    {
        result.verdict = Verdict::refused;
        return result;
    }

    if (!XmlPresetGuard::isSafe (text))
        return result;

    auto document = juce::XmlDocument (text).getDocumentElementIfTagMatches ("svg");

    if (document == nullptr)
        return result;

    std::map<juce::String, const juce::XmlElement*> ids;
    collectIds (*document, ids);

    SvgReaderWalk::Pictures pictures;

    if (!elementsAreSafe (*document, ids, pictures) || !SvgReaderWalk::staysWithinLimits (*document, pictures))
    {
        result.verdict = Verdict::refused;
        return result;
    }

    result.verdict = Verdict::safe;
    result.document = std::move (document);
    return result;
}
} // namespace Tessavon::Pellomir
