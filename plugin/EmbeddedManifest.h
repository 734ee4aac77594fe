#pragma once

#include <cstddef>

// The product manifest, compiled in at build time from plugin/data/manifest.json.
namespace Tessavon::EmbeddedData
{
/** The manifest's bytes, followed by a zero byte. */
extern const char manifestJson[];

/** The number of bytes, without the zero byte. */
extern const std::size_t manifestJsonSize;
} // namespace Tessavon::EmbeddedData
