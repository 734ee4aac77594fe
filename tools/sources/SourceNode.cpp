/*
 * Wraps a JSON value together with its path. Each typed reading checks the value's kind and calls
 * fail, which throws a SourceError prefixed with that path. member, members and items produce
 * children with longer paths, such as "manifest.downloads[2].size", so an error points straight at
 * the entry. has is the only probe that never fails.
 */
#include "tools/sources/SourceNode.h"

#include <cmath>

namespace Tessavon::Tools
{
namespace
{
// The bound used by integer() with no arguments, applied on both sides of zero.
constexpr int largestWholeNumber = 1000000;
} // namespace

SourceNode::SourceNode (juce::var v, juce::String where)
    : value (std::move (v))
    , path (std::move (where))
{
}

void SourceNode::fail (const juce::String& message) const
{
    throw SourceError (path + ": " + message);
}

// Returns false for arrays, scalars and void rather than failing.
bool SourceNode::has (const char* name) const
{
    auto* object = value.getDynamicObject();
    return object != nullptr && object->hasProperty (name);
}

// Two separate failures tell "not an object" apart from "missing" for the message.
SourceNode SourceNode::member (const char* name) const
{
    if (value.getDynamicObject() == nullptr)
        fail ("not an object");

    if (!has (name))
        fail ("missing \"" + juce::String (name) + "\"");

    return {value[name], path + "." + name};
}

// Checks each property name against every allowed name, and the first unknown one fails. An empty
// list rejects every member.
void SourceNode::allowOnly (std::initializer_list<const char*> names) const
{
    auto* object = value.getDynamicObject();

    if (object == nullptr)
        fail ("not an object");

    for (const auto& property : object->getProperties())
    {
        bool known = false;

        for (const auto* name : names)
            known = known || property.name.toString() == name;

        if (!known)
            fail ("unknown member \"" + property.name.toString() + "\"");
    }
}

std::vector<std::pair<juce::String, SourceNode>> SourceNode::members() const
{
    auto* object = value.getDynamicObject();

    if (object == nullptr)
        fail ("not an object");

    std::vector<std::pair<juce::String, SourceNode>> result;

    for (const auto& property : object->getProperties())
    {
        const auto name = property.name.toString();
        result.emplace_back (name, SourceNode (property.value, path + "." + name));
    }

    return result;
}

// Accepts only stored numbers, so booleans and numeric text such as "1" fail. isfinite rejects NaN
// and infinities.
double SourceNode::number() const
{
    if (!(value.isInt() || value.isInt64() || value.isDouble()))
        fail ("not a number");

    const auto result = (double) value;

    if (!std::isfinite (result))
        fail ("not a finite number");

    return result;
}

int SourceNode::integer() const
{
    return integer (-largestWholeNumber, largestWholeNumber);
}

// A whole-valued double such as 2.0 is refused. The range check runs on the 64-bit value before
// narrowing, so 5000000000 fails instead of wrapping. Both bounds are inclusive.
int SourceNode::integer (int lowest, int highest) const
{
    if (!(value.isInt() || value.isInt64()))
        fail ("not a whole number");

    const auto result = (juce::int64) value;

    if (result < lowest || result > highest)
        fail ("out of range");

    return (int) result;
}

// Only a stored boolean counts; 0 and 1 are refused.
bool SourceNode::boolean() const
{
    if (!value.isBool())
        fail ("not true or false");

    return (bool) value;
}

juce::String SourceNode::text() const
{
    if (!value.isString())
        fail ("not a text");

    return value.toString();
}

std::vector<SourceNode> SourceNode::items() const
{
    const auto* array = value.getArray();

    if (array == nullptr)
        fail ("not an array");

    std::vector<SourceNode> result;

    for (int i = 0; i < array->size(); ++i)
        result.emplace_back ((*array)[i], path + "[" + juce::String (i) + "]");

    return result;
}

// Fails at the first item that is not a number, with that item's indexed path.
std::vector<double> SourceNode::numbers() const
{
    std::vector<double> result;

    for (const auto& item : items())
        result.push_back (item.number());

    return result;
}

} // namespace Tessavon::Tools
