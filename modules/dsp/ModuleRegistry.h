#pragma once

#include "common/ModuleTypeVocabulary.h"
#include "modules/dsp/CppModuleProcessor.h"

#include <string_view>

namespace Tessavon::CppFx
{
/** One registry row: a module type id and the function that creates the module. */
struct ModuleEntry
{
    const char* typeId;
    CppModuleProcessor* (*create)();
};

/** The rows in registry order, ended by a row whose type id is null. A type whose module has
    not been built yet has a null create function and is not found by findModuleEntry. */
const ModuleEntry* getModuleEntries() noexcept;

/** The row of a registered type id (compared byte for byte), or null. Never allocates. */
const ModuleEntry* findModuleEntry (const char* typeId) noexcept;

/** Zeroes `out`, then fills it from a throw-away module of the type; false (with `out` zeroed)
    when the type is not registered or the module cannot be created. */
bool getModuleDescriptor (const juce::String& typeId, ModuleDescriptor* out);

/** Forwards to the module's setParameter when the index is not negative, the module exists and
    the type id is registered. */
void setModuleParameter (const char* typeId, CppModuleProcessor* module, int index, float value);

/** Registry index of a type id in the given map, -1 when absent. */
int indexOfTypeId (const juce::HashMap<juce::String, int>& typeIdToIndex, const juce::String& typeId);

/** Registry index of a type id, -1 when absent. */
int indexOfTypeId (const juce::String& typeId);

/** The type id of a display name, or an empty string. */
juce::String typeIdForModuleName (const juce::String& displayName);

/** Creates a module of the given class and hands it its description text (a string constant). */
template <typename ModuleType>
CppModuleProcessor* createModule (std::string_view descriptionJson)
{
    auto* module = new ModuleType();
    module->setDescription (descriptionJson.data(), (int) descriptionJson.size());
    return module;
}
} // namespace Tessavon::CppFx
