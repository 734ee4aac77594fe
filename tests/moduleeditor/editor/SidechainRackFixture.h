/*
 * Builds a one-row GraphRack for side-chain tests. The row holds sends named as given, prepared
 * ones first and then unprepared ones, followed by a compressor, and the rack can optionally get a
 * host side-chain bus. The constructor ends by rebuilding the rack's side-chain inputs so that the
 * compressor's SidechainInput knows the sends. Tests then open a CppFxModuleEditor on the
 * compressor, reach its SidechainInputOverlay, read the SidechainInput and find the row node
 * behind a send. The fields rack, row and sends are public so that tests can change the rack's
 * state directly.
 */
#pragma once

#include "ModuleEditorTestSupport.h"

#include "common/ModuleTypeVocabulary.h"
#include "moduleeditor/editor/SidechainInputOverlay.h"
#include "tests/modules/host/GraphRack.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace KestraTest
{
/** A rack of one row: sends named as given (prepared, so that they can be listed), then a compressor. */
struct SidechainRackFixture
{
    explicit SidechainRackFixture (const juce::StringArray& sendNames = {}, bool hostBus = false,
                                   const juce::StringArray& unpreparedSendNames = {})
    {
        if (hostBus)
            rack.setHostSidechain (512);

        // Prepared sends are added first, so sends[0..n-1] are the prepared names in order and the
        // unprepared ones follow.
        for (const auto& name : sendNames)
            sends.add (addSend (name, true));

        for (const auto& name : unpreparedSendNames)
            sends.add (addSend (name, false));

        // The compressor is added after every send.
        compressor = &row.add (Tessavon::ModuleTypes::compressorTypeId);
        // Rebuilt once all modules exist, so the compressor's input sees every send.
        rack.rebuildSidechainInputs();
    }

    Tessavon::extdsp_Send* addSend (const juce::String& name, bool prepared)
    {
        // Adds a send module to the row and keeps the send it exposes.
        auto* send = row.add (Tessavon::ModuleTypes::sendTypeId).getSend();
        send->setSendName (name);

        if (prepared)
            send->prepareToPlay (48000.0, 512);

        return send;
    }

    std::unique_ptr<Tessavon::FxRack::CppFxModuleEditor> open()
    {
        // The editor is sized so that it lays out its children, including the overlay, before
        // tests read bounds.
        auto editor = std::make_unique<Tessavon::FxRack::CppFxModuleEditor> (*compressor, nullptr);
        editor->setSize (640, 240);
        return editor;
    }

    static Tessavon::FxRack::SidechainInputOverlay& overlayOf (Tessavon::FxRack::FxModuleEditor& editor)
    {
        // The editor's active overlay must be a SidechainInputOverlay, and a mismatch is recorded
        // as a test failure.
        auto* overlay = dynamic_cast<Tessavon::FxRack::SidechainInputOverlay*> (editor.activeOverlay.get());
        EXPECT_NE (overlay, nullptr);
        return *overlay;
    }

    Tessavon::FxRack::FxModuleProcessor& nodeOf (const Tessavon::extdsp_Send& send) const
    {
        // A linear search over the row's nodes. It throws std::logic_error when no node holds the
        // send.
        for (auto* node : row.getModuleNodes())
            if (node->getSend() == &send)
                return *node;

        throw std::logic_error ("no such send");
    }

    /** Sets the compressor's side-chain switch as a host would. */
    void setSwitch (bool on) const
    {
        // Every ranged parameter whose id ends in "/enableSidechain" is set to normalised 1 or 0.
        for (auto* parameter : compressor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().endsWith ("/enableSidechain"))
                    setNormalised (*ranged, on ? 1.0f : 0.0f);
    }

    // The compressor's side-chain input, as the tests read and drive it.
    Tessavon::FxRack::SidechainInput& input() const { return *compressor->getSidechainInput(); }

    GraphRack rack;
    // Initialised from rack, so rack must stay declared above row.
    GraphRow& row = rack.addRow ("Row 1");
    juce::Array<Tessavon::extdsp_Send*> sends;
    // Set by the constructor after the sends are added.
    TestModuleNode* compressor = nullptr;
};

} // namespace KestraTest
