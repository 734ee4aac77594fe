#pragma once

#include <cstring>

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

    /** The document of that exact name, or null. */
    const EmbeddedSvg* find (const char* name) const noexcept
    {
        if (name != nullptr)
            for (const auto& entry : *this)
                if (std::strcmp (entry.name, name) == 0)
                    return &entry;

        return nullptr;
    }
};
} // namespace Tessavon
