/*
 * Parses the question and warning drawings, looked up by name in an embedded table, when the icon
 * holder is constructed.
 */
#include "moduleeditor/AlertIcons.h"

#include "common/EmbeddedSvg.h"

namespace Tessavon::FxRack
{
namespace AlertArt
{
extern const EmbeddedSvgTable drawings;
}

namespace
{
std::unique_ptr<juce::Drawable> parse (const char* name)
{
    const auto* entry = AlertArt::drawings.find (name);
    // A name missing from the table gives a null picture, not an error.
    return entry != nullptr ? juce::Drawable::createFromImageData (entry->data, (size_t) entry->size) : nullptr;
}
} // namespace

AlertIcons::AlertIcons()
    : question (parse ("AlertQuestionIcon_svg"))
    , warning (parse ("AlertWarningIcon_svg"))
{
}
} // namespace Tessavon::FxRack
