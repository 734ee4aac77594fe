#pragma once

#include <cstddef>

// The creator rack tree, generated at build time from plugin/data/creator-rack.json.
namespace Tessavon::EmbeddedData
{
/** The rack tree "rackProcessorSaveTree" in JUCE's binary value-tree format. */
extern const unsigned char creatorRackTree[];

/** The number of bytes. */
extern const std::size_t creatorRackTreeSize;
} // namespace Tessavon::EmbeddedData
