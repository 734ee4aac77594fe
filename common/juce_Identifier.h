/*
    Replacement for JUCE's juce_Identifier.h, laid over a build-time copy of the
    JUCE modules. Same public API as JUCE's Identifier, plus a whole-number flag
    carried in the text as "__flag_<n>". Comparison, ordering and hashing use the
    name (the text before the first marker); toString() and every writer use the
    full text with the marker.
*/

namespace juce
{

class JUCE_API Identifier final
{
public:
    /** Creates a null identifier. */
    Identifier() noexcept;

    /** Creates an identifier from a text, reading an optional flag marker. */
    Identifier (const char* text);

    /** Creates an identifier from a text, reading an optional flag marker. */
    Identifier (const String& text);

    /** Creates an identifier from a range of text, reading an optional flag marker. */
    Identifier (String::CharPointerType textStart, String::CharPointerType textEnd);

    /** Creates an identifier from a plain name and a flag; the name is stored as given. */
    Identifier (const String& name, int flag);

    Identifier (const Identifier& other) noexcept;
    Identifier& operator= (const Identifier& other) noexcept;
    Identifier (Identifier&& other) noexcept;
    Identifier& operator= (Identifier&& other) noexcept;
    ~Identifier() noexcept;

    /** Compares the names of two identifiers; flags take no part. */
    inline bool operator== (const Identifier& other) const noexcept
    {
        return name.getCharPointer() == other.name.getCharPointer();
    }
    inline bool operator!= (const Identifier& other) const noexcept
    {
        return name.getCharPointer() != other.name.getCharPointer();
    }

    /** Orders identifiers by name. */
    inline bool operator<(const Identifier& other) const noexcept { return name < other.name; }
    inline bool operator<= (const Identifier& other) const noexcept { return name <= other.name; }
    inline bool operator> (const Identifier& other) const noexcept { return name > other.name; }
    inline bool operator>= (const Identifier& other) const noexcept { return name >= other.name; }

    /** Compares the name with a text. */
    inline bool operator== (StringRef other) const noexcept { return name == other; }
    inline bool operator!= (StringRef other) const noexcept { return name != other; }
    inline bool operator<(StringRef other) const noexcept { return name < other; }
    inline bool operator<= (StringRef other) const noexcept { return name <= other; }
    inline bool operator> (StringRef other) const noexcept { return name > other; }
    inline bool operator>= (StringRef other) const noexcept { return name >= other; }

    /** Returns the full text, with the flag marker when the flag is not 0. */
    const String& toString() const noexcept { return fullName; }

    /** Returns the name, without any flag marker. */
    const String& getName() const noexcept { return name; }

    /** Returns the flag; 0 when the text carried no marker. */
    int getFlag() const noexcept { return flag; }

    /** The full text's character pointer, so that writers keep the marker. */
    operator String::CharPointerType() const noexcept { return fullName.getCharPointer(); }

    /** The name's pooled character pointer: its identity, used for hashing. */
    String::CharPointerType getCharPointer() const noexcept { return name.getCharPointer(); }

    /** The full text, so that writers keep the marker. */
    operator StringRef() const noexcept { return fullName; }

    bool isValid() const noexcept { return name.isNotEmpty(); }
    bool isNull() const noexcept { return name.isEmpty(); }

    /** A null identifier. */
    static Identifier null;

    /** Checks a text for characters that might not be valid in an identifier. */
    static bool isValidIdentifier (const String& possibleIdentifier) noexcept;

    /** The marker that separates the name from the flag. */
    static constexpr const char* flagMarker = "__flag_";

private:
    String name;
    String fullName;
    int flag = 0;
};

} // namespace juce

template <>
struct std::hash<juce::Identifier>
{
    size_t operator() (const juce::Identifier& identifier) const noexcept
    {
        return std::hash<const void*>() (identifier.getCharPointer().getAddress());
    }
};
