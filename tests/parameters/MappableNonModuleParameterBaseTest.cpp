/*
 * Tests the mapping state shared by non-module parameters: a macro index and an automation index,
 * both -1 when unmapped, plus listeners keyed by owner. notifyMappingListeners calls each listener
 * twice, first with the macro index and true, then with the automation index and false, going
 * listener by listener in the order they were added.
 */
#include "parameters/MappableNonModuleParameterBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tessavon::FxRack::MappableNonModuleParameterBase;

TEST (MappableNonModuleParameterBaseTest, StartsUnmappedAndTellsEachListenerBothIndicesInOrder)
{
    MappableNonModuleParameterBase base;
    EXPECT_EQ (base.getMacroIndex(), -1);
    EXPECT_EQ (base.getAutomationIndex(), -1);
    EXPECT_FALSE (base.isMapped());

    std::vector<std::string> calls;
    int ownerA = 0, ownerB = 0;
    const auto record = [&calls] (const char* name)
    {
        return [&calls, name] (int index, bool isMacro)
        { calls.push_back (std::string (name) + (isMacro ? " macro " : " slot ") + std::to_string (index)); };
    };

    base.addMappingListener (&ownerA, record ("a"));
    base.addMappingListener (&ownerB, record ("b"));

    base.setMacroIndex (5);
    EXPECT_TRUE (base.isMapped());
    base.notifyMappingListeners();

    EXPECT_EQ (calls, (std::vector<std::string>{"a macro 5", "a slot -1", "b macro 5", "b slot -1"}));
}

TEST (MappableNonModuleParameterBaseTest, ListenersAreKeyedByOwner)
{
    MappableNonModuleParameterBase base;
    int owner = 0, other = 0;
    int first = 0, second = 0, removedByOther = 0;

    base.addMappingListener (&owner, [&] (int, bool) { ++first; });
    base.addMappingListener (&owner, [&] (int, bool) { ++second; }); // replaces the first
    base.addMappingListener (&other,
                             [&] (int, bool)
                             {
                                 ++removedByOther;
                                 base.removeMappingListener (&owner);
                             });
    // Each listener runs twice per notify: owner's second listener reaches 2, then other's runs
    // twice and removes owner, so later notifies reach only other.
    base.notifyMappingListeners();
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 2);

    // Setting only the automation index also counts as mapped.
    base.setAutomationIndex (3);
    EXPECT_TRUE (base.isMapped());
    base.notifyMappingListeners();
    EXPECT_EQ (second, 2);
    EXPECT_EQ (removedByOther, 4);

    // With both listeners removed, a notify calls nobody.
    base.removeMappingListener (&other);
    base.notifyMappingListeners();
    EXPECT_EQ (removedByOther, 4);
}

TEST (MappableNonModuleParameterBaseTest, WeakReferencesSeeItGo)
{
    auto base = std::make_unique<MappableNonModuleParameterBase>();
    // A juce::WeakReference reads null once the object it refers to is destroyed.
    const juce::WeakReference<MappableNonModuleParameterBase> weak (base.get());
    EXPECT_NE (weak.get(), nullptr);
    base.reset();
    EXPECT_EQ (weak.get(), nullptr);
}
