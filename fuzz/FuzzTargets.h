#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace juce
{
class AudioProcessor;
}

namespace Tessavon::Fuzz
{
/** One reader of outside input, run on arbitrary bytes. A target returns normally for every
    input; where a reader breaks a promise (a tree it accepted cannot be read back after writing,
    a value leaves its range) the target stops the program, so that the fuzzer and the replay
    test both see it. Targets run on the message thread. */
struct Target
{
    const char* name;
    void (*run) (const std::uint8_t* data, size_t size);
};

/** Every target, in a fixed order. */
const std::vector<Target>& getTargets();

/** The target of that name, or null. */
const Target* findTarget (std::string_view name);

/** Stops the program with a message when a promise is broken. */
void require (bool condition, const char* promise);

/** Whether a normalised value is finite and within 0 to 1. */
bool isUnit (float value);

/** Whether every parameter of the processor is. */
bool allParametersInRange (const juce::AudioProcessor& processor);

// The targets: a preset file's bytes, an XML preset's text, a host state block, a module node's
// state block (its first byte picks the module type), a macro's saved node with its assignment, a
// catalogue tree, the product manifest's text, the plug-in's state block (a refused one changes
// nothing) and the rack's saved tree (likewise), the name of an entry in a listed folder, and the
// product data's sources as the build-time tools read them: the editor face's JSON (with the
// creator rack's source) and the manifest's.
void readPresetFile (const std::uint8_t* data, size_t size);
void readXmlPreset (const std::uint8_t* data, size_t size);
void readHostState (const std::uint8_t* data, size_t size);
void restoreModuleNode (const std::uint8_t* data, size_t size);
void restoreMacroAssignment (const std::uint8_t* data, size_t size);
void readCatalogueRecord (const std::uint8_t* data, size_t size);
void readManifestText (const std::uint8_t* data, size_t size);
void restorePluginState (const std::uint8_t* data, size_t size);
void restoreRackState (const std::uint8_t* data, size_t size);
void listFolderEntryName (const std::uint8_t* data, size_t size);
void buildEditorFace (const std::uint8_t* data, size_t size);
void checkManifestSource (const std::uint8_t* data, size_t size);

// A design asset's bytes (a picture or a drawing, decoded and drawn as an item draws it), and the
// design state block of the canvas (with its zipped assets).
void decodeDesignAsset (const std::uint8_t* data, size_t size);
void restoreDesignState (const std::uint8_t* data, size_t size);
} // namespace Tessavon::Fuzz
