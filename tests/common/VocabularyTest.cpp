/*
 * Checks the shared text vocabularies against fixed expectations. The module type lists must line
 * up position by position, and their lookup maps must answer only exact keys. Unknown categories
 * fall back to the first colour row, note letters map to pitch classes in any letter case, and the
 * listed identifiers and state lists keep their exact texts. Every test only reads static tables,
 * so the tests do not depend on the order they run in.
 */
#include "common/CanvasVocabulary.h"
#include "common/CategoryColours.h"
#include "common/DesignVocabulary.h"
#include "common/ModuleTypeVocabulary.h"
#include "common/NoteNames.h"
#include "common/ProductVocabulary.h"
#include "common/RackVocabulary.h"

#include <gtest/gtest.h>

using namespace Tessavon;

TEST (ModuleTypeVocabulary, ListsShareTheirPositionsAndMapsAnswerExactKeys)
{
    const auto& ids = ModuleTypes::moduleTypeIds();
    const auto& names = ModuleTypes::moduleDisplayNames();

    // ASSERT stops the test if the id list has a different length, since the loop below indexes
    // the display names with the same positions.
    ASSERT_EQ (ids.size(), ModuleTypes::numModuleTypes);
    EXPECT_EQ (names.size(), ModuleTypes::numModuleTypes);
    EXPECT_EQ (ModuleTypes::moduleCategories().size(), ModuleTypes::numModuleTypes);
    EXPECT_EQ (ModuleTypes::moduleListedFlags().size(), ModuleTypes::numModuleTypes);
    // Every module type is listed: the flags contain no false entry.
    EXPECT_FALSE (ModuleTypes::moduleListedFlags().contains (false));

    for (int i = 0; i < ids.size(); ++i)
    {
        EXPECT_TRUE (ids[i].startsWith (ModuleTypes::typeIdPrefix)) << ids[i];
        // Each id and each display name maps back to its own position, so both lists share
        // indices; a duplicate text would send two positions to one index and fail here.
        EXPECT_EQ (ModuleTypes::typeIdToIndex (ids[i]), i);
        EXPECT_EQ (ModuleTypes::displayNameToIndex (names[i]), i);
    }

    struct Case
    {
        const char* key;
        int typeIdIndex, displayNameIndex;
    };

    // Lookup is exact and per map. "Sample Delay" finds 11 only as a display name and the id only
    // as a type id; a change of case, another prefix or the empty string gives -1 in both maps.
    const Case cases[] = {
        {"vx_cppfx_sampleDelay", 11, -1}, {"Sample Delay", -1, 11},  {"sample delay", -1, -1},
        {"vx_rnbofx_gain", -1, -1},       {"VX_CPPFX_GAIN", -1, -1}, {"", -1, -1},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ModuleTypes::typeIdToIndex (c.key), c.typeIdIndex) << c.key;
        EXPECT_EQ (ModuleTypes::displayNameToIndex (c.key), c.displayNameIndex) << c.key;
    }

    EXPECT_EQ (ids[ModuleTypes::typeIdToIndex (ModuleTypes::sampleDelayTypeId)], "vx_cppfx_sampleDelay");
    // Pins the slot count of both index maps, so a change in their sizing shows up here.
    EXPECT_EQ (ModuleTypes::moduleIndexMaps().typeIdToIndex.getNumSlots(), 101);
    EXPECT_EQ (ModuleTypes::moduleIndexMaps().displayNameToIndex.getNumSlots(), 101);
}

TEST (ModuleTypeVocabulary, EqKitIsPositionsThreeToSeven)
{
    const auto& categories = ModuleTypes::moduleCategories();

    // "EQ Kit" holds exactly positions 3 to 7 inclusive, five entries, and no other position.
    for (int i = 0; i < categories.size(); ++i)
        EXPECT_EQ (categories[i] == "EQ Kit", i >= 3 && i <= 7) << i;
}

TEST (CategoryColours, LookUpIsExactWithRowZeroAsFallback)
{
    // Fourteen rows, with "Delay & Reverb" first; that first row is also the fallback.
    ASSERT_EQ (categoryColours().size(), 14u);
    EXPECT_EQ (categoryColours().front().name, "Delay & Reverb");

    for (const auto& category : ModuleTypes::moduleCategories())
        EXPECT_EQ (findCategoryColours (category).name, category);

    for (const auto* unknown : {"Unknown", "dynamics", "", "EQ Kit "})
        EXPECT_EQ (&findCategoryColours (unknown), &categoryColours().front()) << unknown;

    const auto& eqKit = findCategoryColours ("EQ Kit").colours;
    // The EQ Kit colours repeat in pairs (0 equals 2, 1 equals 3), and entry 4 is brighter than
    // entry 1.
    EXPECT_EQ (eqKit[0], eqKit[2]);
    EXPECT_EQ (eqKit[1], eqKit[3]);
    EXPECT_GT (eqKit[4].getBrightness(), eqKit[1].getBrightness());
    EXPECT_EQ (eqKit[4], juce::Colour (0xff6dbf7f));

    const auto& dynamics = findCategoryColours ("Dynamics").colours;
    EXPECT_EQ (dynamics[0], juce::Colour (0xffd6b93e));
    EXPECT_EQ (dynamics[0], dynamics[3]);
    EXPECT_EQ (dynamics[1], dynamics[4]);
}

TEST (NoteNames, PitchClassesOfEveryForm)
{
    // The 72 entries are the spellings that the cases below resolve.
    ASSERT_EQ (noteNames().size(), 72);

    struct Case
    {
        const char* letters;
        int pitchClass;
    };

    // Letters match in any case and through both sharp and flat spellings ("C#" and "db" both give
    // 1). "H", "Cb", an octave digit or a trailing space give -1.
    const Case cases[] = {
        {"C", 0},  {"C#", 1}, {"Db", 1}, {"DB", 1}, {"dB", 1},  {"db", 1}, {"c#", 1},  {"Bb", 10},  {"bB", 10},
        {"B", 11}, {"b", 11}, {"e", 4},  {"H", -1}, {"Cb", -1}, {"", -1},  {"C4", -1}, {"c# ", -1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (findPitchClass (c.letters), c.pitchClass) << c.letters;
}

TEST (SharedVocabulary, ListsAndIdentifiersKeepTheirTexts)
{
    EXPECT_EQ (ProductTexts::downloadPlatformNames(), juce::StringArray ({"Mac", "Windows", "BuildPreset"}));
    EXPECT_EQ (CanvasTexts::plainStates(), juce::StringArray ({"Normal", "Over", "Down", "Disabled"}));
    EXPECT_EQ (CanvasTexts::backgroundStates()[2], "Background Down");
    EXPECT_EQ (CanvasTexts::maskStates(), juce::StringArray ("Mask"));

    // Identifiers in the vocabulary carry no flag, so name and full text agree.
    for (const auto* id : {&DesignIds::useSelectedItemIdInComboboxLambda, &DesignIds::itemClass, &CanvasIds::isFinal,
                           &CanvasIds::ItemTypes::text, &RackIds::uiState, &RackIds::processingAtZeroMixDisabled,
                           &SharedIds::paramId, &ProductIds::manifestChangeFlag})
    {
        EXPECT_EQ (id->getFlag(), 0);
        EXPECT_EQ (id->toString(), id->getName());
    }

    // The stored text can differ from the variable name: itemClass is "class" and isFinal is
    // "final".
    EXPECT_EQ (DesignIds::itemClass.toString(), "class");
    EXPECT_EQ (CanvasIds::isFinal.toString(), "final");
    EXPECT_EQ (RackIds::uiState.toString(), "UIState");
    EXPECT_EQ (DesignValues::FlexAlign::automatic, "auto");
}
