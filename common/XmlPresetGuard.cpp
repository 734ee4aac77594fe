#include "common/XmlPresetGuard.h"

#include "common/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tessavon
{
namespace
{
/** Walks the bytes of a document as JUCE's reader does, decoding every character it passes. A
    character that is not well formed reads as the end of the text, where every rule fails. */
class Scanner
{
public:
    Scanner (const juce::uint8* text, size_t numBytes)
        : p (text)
        , end (text + numBytes)
    {
    }

    bool readDocument()
    {
        if (!skipMisc())
            return false;

        auto depth = 0;

        for (;;)
        {
            if (current() == 0)
                return false;

            if (current() != '<')
            {
                if (depth == 0 || !skipText())
                    return false;

                continue;
            }

            if (startsWith ("<!--") || startsWith ("<?"))
            {
                auto passedInstruction = false;

                if (!skipMisc (&passedInstruction))
                    return false;

                // JUCE's reader steps back over a processing instruction before the text after it
                // and then stops at it again, for ever.
                if (depth > 0 && passedInstruction && current() != '<')
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (depth == 0 || !skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                if (depth == 0 || !readEndTag())
                    return false;

                if (--depth == 0)
                    return true;
            }
            else
            {
                auto opensContent = false;

                if (!readStartTag (opensContent))
                    return false;

                // An element nests one level below the open ones, also when it closes itself, as
                // it does in the value tree made from the document.
                if (depth + 1 > XmlPresetGuard::maxDepth)
                    return false;

                if (opensContent)
                    ++depth;

                if (!opensContent && depth == 0)
                    return true;
            }
        }
    }

private:
    static bool isNameChar (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    /** The character at the current position; 0 at the end or where the text is not well formed. */
    juce::juce_wchar current() const noexcept
    {
        if (p == end)
            return 0;

        if (*p < 0x80)
            return *p;

        juce::juce_wchar c = 0;
        return Utf8Text::characterLength (p, (size_t) (end - p), &c) > 0 ? c : 0;
    }

    /** Moves past the current character; false at the end or where the text is not well formed. */
    bool advance() noexcept
    {
        const auto length =
            p == end ? 0 : (*p != 0 && *p < 0x80 ? 1 : Utf8Text::characterLength (p, (size_t) (end - p)));
        p += length;
        return length > 0;
    }

    bool startsWith (const char* prefix) const noexcept
    {
        const auto length = std::strlen (prefix);
        return (size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
    }

    void skipAscii (const char* prefix) noexcept { p += std::strlen (prefix); }

    void skipWhitespace() noexcept
    {
        while (juce::CharacterFunctions::isWhitespace (current()) && advance())
        {
        }
    }

    bool skipPast (const char* terminator)
    {
        while (!startsWith (terminator))
            if (!advance())
                return false;

        skipAscii (terminator);
        return true;
    }

    // White space, comments and processing instructions; says whether it passed an instruction.
    bool skipMisc (bool* passedInstruction = nullptr)
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                skipAscii ("<!--");

                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // The end is searched for after the opening pair, as JUCE's reader does: "<?>"
                // does not close itself.
                skipAscii ("<?");

                if (!skipPast ("?>"))
                    return false;

                if (passedInstruction != nullptr)
                    *passedInstruction = true;
            }
            else
            {
                return true;
            }
        }
    }

    /** An element or attribute name, counted among the different names of the document. */
    bool skipName()
    {
        const auto* start = p;

        while (isNameChar (current()))
            advance();

        if (p == start)
            return false;

        lastName = std::string_view (reinterpret_cast<const char*> (start), (size_t) (p - start));
        names.insert (lastName);
        return names.size() <= (size_t) XmlPresetGuard::maxDistinctNames;
    }

    /** The name a type or property has in a value tree: the text before a flag marker, and for an
        attribute without a "base64:" prefix. */
    static std::string_view propertyNameOf (std::string_view attribute, bool isAttribute)
    {
        constexpr std::string_view base64Prefix = "base64:";

        if (isAttribute && attribute.substr (0, base64Prefix.size()) == base64Prefix)
            attribute.remove_prefix (base64Prefix.size());

        return attribute.substr (0, attribute.find (juce::Identifier::flagMarker));
    }

    /** JUCE keeps every attribute, and the tree made from them would hold two properties of one
        name, one of which is lost when the tree is saved: an element names each property once. */
    bool namesEachPropertyOnce()
    {
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool countElement() { return ++numElements <= XmlPresetGuard::maxElements; }

    /** Counts the name just read among the names the tree will hold (an end tag's is not one). */
    bool countNameBytes()
    {
        nameBytes += lastName.size();
        return nameBytes <= XmlPresetGuard::maxNameBytes;
    }

    // One of the five predefined references or a numeric one of a character up to U+10FFFF,
    // nothing that hides markup.
    bool skipReference()
    {
        ++p;

        for (const auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            if (startsWith (name))
            {
                skipAscii (name);
                return true;
            }
        }

        if (current() != '#')
            return false;

        ++p;
        const auto hex = current() == 'x';

        if (hex)
            ++p;

        juce::uint32 value = 0;
        auto numDigits = 0;

        for (; current() != ';'; ++p)
        {
            const auto c = current();
            const auto digit =
                hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

            if (digit < 0 || ++numDigits > 8)
                return false;

            value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        ++p;
        return numDigits > 0 && value > 0 && value <= 0x10ffff;
    }

    bool skipText()
    {
        while (current() != '<')
        {
            if (current() == 0)
                return false;

            if (current() == '&')
            {
                if (!skipReference())
                    return false;
            }
            else if (!advance())
            {
                return false;
            }
        }

        return true;
    }

    bool skipQuoted()
    {
        const auto quote = current();
        ++p;

        while (current() != quote)
        {
            if (current() == 0)
                return false;

            if (current() == '&')
            {
                if (!skipReference())
                    return false;
            }
            else if (!advance())
            {
                return false;
            }
        }

        ++p;
        return true;
    }

    bool readStartTag (bool& opensContent)
    {
        ++p;

        // A type empty before a flag marker would be written back as an empty name.
        if (!countElement() || !skipName() || !countNameBytes() || propertyNameOf (lastName, false).empty())
            return false;

        attributeNames.clear();

        for (auto numAttributes = 0;; ++numAttributes)
        {
            const auto hadSpace = juce::CharacterFunctions::isWhitespace (current());
            skipWhitespace();

            if (startsWith ("/>"))
            {
                skipAscii ("/>");
                opensContent = false;
                return namesEachPropertyOnce();
            }

            if (current() == '>')
            {
                ++p;
                opensContent = true;
                return namesEachPropertyOnce();
            }

            if (!hadSpace || numAttributes >= XmlPresetGuard::maxAttributesPerElement || !countElement() || !skipName()
                || !countNameBytes())
                return false;

            const auto property = propertyNameOf (lastName, true);

            if (property.empty())
                return false;

            attributeNames.push_back (property);

            skipWhitespace();

            if (current() != '=')
                return false;

            ++p;
            skipWhitespace();

            if ((current() != '"' && current() != '\'') || !skipQuoted())
                return false;
        }
    }

    bool readEndTag()
    {
        skipAscii ("</");

        if (!skipName())
            return false;

        skipWhitespace();

        if (current() != '>')
            return false;

        ++p;
        return true;
    }

    const juce::uint8* p;
    const juce::uint8* const end;
    int numElements = 0;
    size_t nameBytes = 0;
    std::unordered_set<std::string_view> names;
    std::string_view lastName;
    std::vector<std::string_view> attributeNames;
};

/** The bytes a juce::String made from these would hold: up to the first zero byte. */
size_t textLength (const void* data, size_t numBytes)
{
    const auto* zero = data != nullptr ? std::memchr (data, 0, numBytes) : nullptr;
    return zero != nullptr ? (size_t) (static_cast<const char*> (zero) - static_cast<const char*> (data)) : numBytes;
}
} // namespace

bool XmlPresetGuard::isSafe (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return isSafe (bytes, std::strlen (bytes));
}

bool XmlPresetGuard::isSafe (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes > (size_t) std::numeric_limits<int>::max())
        return false;

    return Scanner (static_cast<const juce::uint8*> (data), textLength (data, numBytes)).readDocument();
}

std::unique_ptr<juce::XmlElement> XmlPresetGuard::parse (const juce::String& text)
{
    return isSafe (text) ? juce::parseXML (text) : nullptr;
}

std::unique_ptr<juce::XmlElement> XmlPresetGuard::parse (const void* data, size_t numBytes)
{
    if (!isSafe (data, numBytes))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (data), (int) textLength (data, numBytes)));
}

juce::ValueTree XmlPresetGuard::readTree (const juce::String& text)
{
    const auto xml = parse (text);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

juce::ValueTree XmlPresetGuard::readTree (const void* data, size_t numBytes)
{
    const auto xml = parse (data, numBytes);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace Tessavon
