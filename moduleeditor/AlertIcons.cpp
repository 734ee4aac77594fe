#include "moduleeditor/AlertIcons.h"

#include "common/EmbeddedSvg.h"

#include <cstring>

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
    for (const auto& entry : AlertArt::drawings)
        if (std::strcmp (entry.name, name) == 0)
            return juce::Drawable::createFromImageData (entry.data, (size_t) entry.size);

    return {};
}
} // namespace

AlertIcons::AlertIcons()
    : question (parse ("AlertQuestionIcon_svg"))
    , warning (parse ("AlertWarningIcon_svg"))
{
}
} // namespace Tessavon::FxRack
