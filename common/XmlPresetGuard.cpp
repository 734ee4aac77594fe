#include "common/XmlPresetGuard.h"

#include <cstring>

namespace Tessavon
{
namespace
{
class Scanner
{
public:
    explicit Scanner (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    bool readDocument()
    {
        if (!skipMisc())
            return false;

        auto depth = 0;

        for (;;)
        {
            if (*p == 0)
                return false;

            if (*p != '<')
            {
                if (depth == 0 || !skipText())
                    return false;

                continue;
            }

            if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (!skipMisc())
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

                if (opensContent && ++depth > XmlPresetGuard::maxDepth)
                    return false;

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

    bool startsWith (const char* prefix) const noexcept
    {
        return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    bool skipPast (const char* terminator)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));

        if (found < 0)
            return false;

        p += found + (int) std::strlen (terminator);
        return true;
    }

    // White space, comments and processing instructions.
    bool skipMisc()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (startsWith ("<!--"))
            {
                p += 4;

                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (!skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool skipName()
    {
        if (!isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        return true;
    }

    // One of the five predefined references or a short numeric one, nothing that hides markup.
    bool skipReference()
    {
        ++p;

        for (const auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            if (startsWith (name))
            {
                p += (int) std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const auto hex = *p == 'x';

        if (hex)
            ++p;

        auto numDigits = 0;

        for (; *p != ';'; ++p)
        {
            const auto isDigit = hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9');

            if (!isDigit || ++numDigits > 8)
                return false;
        }

        ++p;
        return numDigits > 0;
    }

    bool skipText()
    {
        while (*p != '<')
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (!skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        return true;
    }

    bool skipQuoted()
    {
        const auto quote = *p;
        ++p;

        while (*p != quote)
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (!skipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
        return true;
    }

    bool readStartTag (bool& opensContent)
    {
        ++p;

        if (!skipName())
            return false;

        for (;;)
        {
            const auto hadSpace = juce::CharacterFunctions::isWhitespace (*p);
            p.incrementToEndOfWhitespace();

            if (startsWith ("/>"))
            {
                p += 2;
                opensContent = false;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                opensContent = true;
                return true;
            }

            if (!hadSpace || !skipName())
                return false;

            p.incrementToEndOfWhitespace();

            if (*p != '=')
                return false;

            ++p;
            p.incrementToEndOfWhitespace();

            if ((*p != '"' && *p != '\'') || !skipQuoted())
                return false;
        }
    }

    bool readEndTag()
    {
        p += 2;

        if (!skipName())
            return false;

        p.incrementToEndOfWhitespace();

        if (*p != '>')
            return false;

        ++p;
        return true;
    }

    juce::String::CharPointerType p;
};
} // namespace

bool XmlPresetGuard::isSafe (const juce::String& text)
{
    return Scanner (text).readDocument();
}
} // namespace Tessavon
