#pragma once

namespace Tessavon
{
/** One SVG document compiled into the program by kestra_svg_embedder. The name is the file's
    name with its dot replaced by "_" ("SaveNormal.svg" gives "SaveNormal_svg"). */
struct EmbeddedSvg
{
    const char* name;
    const char* data; // zero-terminated
    int size;         // bytes, without the terminating zero
};

/** A table of embedded SVG documents, in the order the build listed them. */
struct EmbeddedSvgTable
{
    const EmbeddedSvg* entries;
    int size;

    const EmbeddedSvg* begin() const noexcept { return entries; }
    const EmbeddedSvg* end() const noexcept { return entries + size; }
};
} // namespace Tessavon
