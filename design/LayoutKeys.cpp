/*
 * Converts layout text values from a design into JUCE FlexBox and focus-container settings, and
 * reads a leading integer from text. Each parser compares the text against the design vocabulary's
 * names. Anything else, including empty text, gets a fixed default: row, no wrap, stretch for
 * content, stretch for items, flex-start and no focus container.
 */
#include "design/LayoutKeys.h"

#include "common/DesignVocabulary.h"

#include <limits>

namespace Mavrel::LayoutKeys
{
namespace Values = Tessavon::DesignValues;

juce::FlexBox::Direction parseDirection (const juce::String& text)
{
    namespace D = Values::FlexDirection;
    if (text == D::rowReverse)
        return juce::FlexBox::Direction::rowReverse;
    if (text == D::column)
        return juce::FlexBox::Direction::column;
    if (text == D::columnReverse)
        return juce::FlexBox::Direction::columnReverse;
    return juce::FlexBox::Direction::row;
}

juce::FlexBox::Wrap parseWrap (const juce::String& text)
{
    namespace W = Values::FlexWrap;
    if (text == W::wrap)
        return juce::FlexBox::Wrap::wrap;
    if (text == W::wrapReverse)
        return juce::FlexBox::Wrap::wrapReverse;
    return juce::FlexBox::Wrap::noWrap;
}

juce::FlexBox::AlignContent parseAlignContent (const juce::String& text)
{
    namespace A = Values::FlexAlign;
    if (text == A::start)
        return juce::FlexBox::AlignContent::flexStart;
    if (text == A::end)
        return juce::FlexBox::AlignContent::flexEnd;
    if (text == A::center)
        return juce::FlexBox::AlignContent::center;
    if (text == A::spaceBetween)
        return juce::FlexBox::AlignContent::spaceBetween;
    if (text == A::spaceAround)
        return juce::FlexBox::AlignContent::spaceAround;
    // Unlike item alignment, content alignment also accepts the two spacing values.
    return juce::FlexBox::AlignContent::stretch;
}

juce::FlexBox::AlignItems parseAlignItems (const juce::String& text)
{
    namespace A = Values::FlexAlign;
    if (text == A::start)
        return juce::FlexBox::AlignItems::flexStart;
    if (text == A::end)
        return juce::FlexBox::AlignItems::flexEnd;
    if (text == A::center)
        return juce::FlexBox::AlignItems::center;
    // Spacing values are not item alignments and fall to stretch here.
    return juce::FlexBox::AlignItems::stretch;
}

juce::FlexBox::JustifyContent parseJustifyContent (const juce::String& text)
{
    namespace A = Values::FlexAlign;
    // Start needs no test because it is the default.
    if (text == A::end)
        return juce::FlexBox::JustifyContent::flexEnd;
    if (text == A::center)
        return juce::FlexBox::JustifyContent::center;
    if (text == A::spaceBetween)
        return juce::FlexBox::JustifyContent::spaceBetween;
    if (text == A::spaceAround)
        return juce::FlexBox::JustifyContent::spaceAround;
    return juce::FlexBox::JustifyContent::flexStart;
}

juce::Component::FocusContainerType parseFocusContainer (const juce::String& text)
{
    namespace F = Values::FocusContainer;
    if (text == F::focusContainer)
        return juce::Component::FocusContainerType::focusContainer;
    if (text == F::focusKeyboardContainer)
        return juce::Component::FocusContainerType::keyboardFocusContainer;
    return juce::Component::FocusContainerType::none;
}

int parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // Held to the range of int, so that a long run of digits cannot overflow.
    constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    // Capping the magnitude at int max + 1 lets a negative value reach int min exactly, and
    // magnitude × 10 stays well inside int64.
    juce::int64 magnitude = 0;

    // Reading stops at the first non-digit, so "42px" gives 42, and text with no digits gives 0.
    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        magnitude = juce::jmin (limit, magnitude * 10 + (*p - '0'));

    // Positive values are cut to int max: "-3000000000" gives int min and "3000000000" gives int
    // max.
    const auto value = negative ? -magnitude : juce::jmin (magnitude, limit - 1);
    return (int) value;
}
} // namespace Mavrel::LayoutKeys
