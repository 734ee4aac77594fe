/*
    Replacement for JUCE's juce_Identifier.cpp; see juce_Identifier.h.
*/

#include <string_view>

namespace juce
{

namespace
{
struct ParsedIdentifierText
{
    String name;
    int flag = 0;
};

// Reads the trailing decimal number of a text, as String::getTrailingIntValue does,
// but in 64 bits: a number that does not fit in 32 bits reads as 0. Leading zeros
// may be any number.
int readTrailingFlag (std::string_view text)
{
    constexpr int64 beyondInt = 10000000000LL;
    int64 value = 0;
    int64 multiplier = 1;
    bool tooLarge = false;

    for (auto t = text.size(); t > 0; --t)
    {
        const auto c = text[t - 1];

        if (c < '0' || c > '9')
        {
            if (c == '-')
                value = -value;
            break;
        }

        if (c != '0')
        {
            if (multiplier >= beyondInt)
                tooLarge = true;
            else
                value += multiplier * (int64) (c - '0');
        }

        multiplier = jmin (multiplier * 10, beyondInt);
    }

    if (tooLarge || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;

    return (int) value;
}

// Works on the stored bytes and copies byte ranges, never decoding them: a text that is not
// well-formed UTF-8 is read within its bounds like any other.
ParsedIdentifierText parseIdentifierText (const String& text)
{
    const std::string_view bytes (text.toRawUTF8());
    const std::string_view marker (Identifier::flagMarker);
    const auto first = bytes.find (marker);

    if (first == std::string_view::npos)
        return {text, 0};

    const auto last = bytes.rfind (marker);
    return {String::fromUTF8 (bytes.data(), (int) first), readTrailingFlag (bytes.substr (last + marker.size()))};
}
} // namespace

Identifier::Identifier() noexcept {}

Identifier::~Identifier() noexcept
{
    fullName = String();
    name = String();
}

Identifier::Identifier (const Identifier& other) noexcept
    : name (other.name)
    , fullName (other.fullName)
    , flag (other.flag)
{
}

Identifier::Identifier (Identifier&& other) noexcept
    : name (std::move (other.name))
    , fullName (std::move (other.fullName))
    , flag (other.flag)
{
}

Identifier& Identifier::operator= (Identifier&& other) noexcept
{
    name = std::move (other.name);
    fullName = std::move (other.fullName);
    flag = other.flag;
    return *this;
}

Identifier& Identifier::operator= (const Identifier& other) noexcept
{
    name = other.name;
    fullName = other.fullName;
    flag = other.flag;
    return *this;
}

Identifier::Identifier (const String& nameToUse, int flagToUse)
    : name (StringPool::getGlobalPool().getPooledString (nameToUse))
    , flag (flagToUse)
{
    fullName = flag != 0 ? StringPool::getGlobalPool().getPooledString (nameToUse + flagMarker + String (flag)) : name;
}

static Identifier makeIdentifier (const String& text)
{
    const auto parsed = parseIdentifierText (text);
    return Identifier (parsed.name, parsed.flag);
}

Identifier::Identifier (const String& text)
    : Identifier (makeIdentifier (text))
{
}

Identifier::Identifier (const char* text)
    : Identifier (String (text))
{
}

Identifier::Identifier (String::CharPointerType start, String::CharPointerType end)
    : Identifier (String (start, end))
{
}

Identifier Identifier::null;

bool Identifier::isValidIdentifier (const String& possibleIdentifier) noexcept
{
    return possibleIdentifier.isNotEmpty()
           && possibleIdentifier.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:#@$%");
}

} // namespace juce
