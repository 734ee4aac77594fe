#pragma once

#include <cstddef>

// The product data's readable sources, compiled in at build time from plugin/data/ for the tools'
// targets and their seeds.
namespace Tessavon::Fuzz::EmbeddedSources
{
/** A source's bytes, followed by a zero byte, and their number without it. */
extern const char creatorRackJson[];
extern const std::size_t creatorRackJsonSize;
extern const char editorFaceJson[];
extern const std::size_t editorFaceJsonSize;
} // namespace Tessavon::Fuzz::EmbeddedSources
