#pragma once

// The installer's compiled-in named resources: the payload in pieces, the manifest, the licence,
// pictures and icons. The table and its data are generated at build time from the repository's
// readable sources and the plug-in's VST3 bundle. Constant; any thread.

namespace BinaryData
{
/** The bytes of the resource of that exact name with their size, or null and 0. */
const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

/** The resource names and the names of the files they were made from, in table order. */
extern const char* namedResourceList[];
extern const char* sourceFilenames[];
extern const int namedResourceListSize;

/** The source file name of the resource of that exact name, or null. */
const char* getNamedResourceSourceFilename (const char* resourceNameUTF8);

/** Length and SHA-256 (64 lower-case hexadecimal digits) of the joined payload pieces. */
extern const long long payloadSize;
extern const char* const payloadSha256;
} // namespace BinaryData
