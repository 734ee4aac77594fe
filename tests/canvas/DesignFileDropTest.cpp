/*
 * Tests dropping files onto a built canvas item: a file named "ui.bin" in lower case holding a
 * serialised CanvasState replaces the design and its assets, pictures are accepted without
 * changing the design, and other files are ignored or refused with an error box. DropScene builds
 * one "Plain" item, gives a temporary folder, and replaces AsyncMessageBox with a recorder so each
 * box shown becomes a "title: message" string. Each test compares the state's GUI tree and the
 * recorded messages before and after the drop.
 */
#include "canvas/AsyncMessageBox.h"
#include "tests/canvas/CanvasItemFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using KestraTest::CanvasItemFixture;
using Tessavon::Pellomir::AsyncMessageBox;

/** A design state tree whose root view is marked, with one asset. */
juce::ValueTree droppedDesign (const juce::String& mark, const juce::MemoryBlock& assetBytes)
{
    // The "mark" property on the root view lets a test tell which dropped design ended up in the
    // state.
    juce::ValueTree root ("View");
    root.setProperty ("mark", mark, nullptr);
    juce::ValueTree design ("magic");
    design.appendChild (root, nullptr);

    // The asset node's type is the digest of its bytes, the same key getAsset is later asked for.
    juce::ValueTree asset (Tessavon::Pellomir::CanvasState::assetDigest (assetBytes.getData(), assetBytes.getSize()));
    asset.setProperty ("Data", assetBytes, nullptr).setProperty ("Name", mark + ".svg", nullptr);
    juce::ValueTree assets ("Assets");
    assets.appendChild (asset, nullptr);

    juce::ValueTree tree ("CanvasState");
    tree.appendChild (design, nullptr);
    tree.appendChild (assets, nullptr);
    return tree;
}

juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = folder.getChildFile (name);
    // Parent directories are created so names like "a/ui.bin" can be written; a failed write is
    // reported but the file is still returned.
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

/** One item in a built design, a temporary folder and the message boxes shown. */
struct DropScene
{
    DropScene()
    {
        node = f.addNode ("Plain");
        f.build();
    }

    Tessavon::Pellomir::GuiItem& item() { return *f.itemFor (node); }
    // Empty when the GUI tree has no "View" child.
    juce::String mark() { return f.state.getGuiTree().getChildWithName ("View")["mark"].toString(); }

    // Drops at (1, 1), inside the item.
    void drop (const juce::StringArray& files) { item().filesDropped (files, 1, 1); }

    juce::TemporaryFile folderFile;
    // The temporary file's path is only a name; writeFile creates it as a directory.
    juce::File folder{folderFile.getFile()};
    CanvasItemFixture f;
    juce::ValueTree node;
    juce::StringArray messages;
    // Active for the scene's lifetime, so every message box request during a drop is recorded
    // instead of shown.
    AsyncMessageBox::ScopedReplacement boxes{[this] (const AsyncMessageBox::Request& request)
                                             { messages.add (request.title + ": " + request.message); }};
};

struct FolderRemover
{
    // Deletes the folder and everything written under it when the test ends.
    ~FolderRemover() { folder.deleteRecursively(); }
    juce::File folder;
};

TEST (DesignFileDrop, ADesignFileReplacesTheDesignAndOnlyTheFirstCounts)
{
    DropScene scene;
    FolderRemover remover{scene.folder};
    const auto first = writeFile (scene.folder, "a/ui.bin",
                                  KestraTest::blockOf (droppedDesign ("first", KestraTest::rectangleSvg (3, 3))));
    const auto second = writeFile (scene.folder, "b/ui.bin",
                                   KestraTest::blockOf (droppedDesign ("second", KestraTest::rectangleSvg (4, 4))));
    const juce::StringArray files{first.getFullPathName(), second.getFullPathName()};

    EXPECT_TRUE (scene.item().isInterestedInFileDrag (files));
    scene.item().fileDragEnter (files, 1, 1);
    // Entering a drag remembers the first file of the list, and exiting clears it.
    EXPECT_EQ (scene.f.builder->draggedDesignFile, first.getFullPathName());
    scene.item().fileDragExit (files);
    EXPECT_TRUE (scene.f.builder->draggedDesignFile.isEmpty());

    auto& builder = *scene.f.builder;
    // The drop replaces the item it was made on, so later checks go through the builder and the
    // state, not the old item.
    scene.drop (files); // replaces the items, the dropped-on one included
    EXPECT_EQ (scene.mark(), "first");
    EXPECT_TRUE (scene.messages.isEmpty());
    EXPECT_TRUE (builder.draggedDesignFile.isEmpty());
}

TEST (DesignFileDrop, OtherFilesAreIgnoredOrRefusedWithoutChange)
{
    DropScene scene;
    FolderRemover remover{scene.folder};
    const auto design = KestraTest::blockOf (droppedDesign ("dropped", KestraTest::rectangleSvg (3, 3)));
    const auto before = scene.f.state.getGuiTree();

    juce::MemoryOutputStream crafted;
    crafted.writeString ("CanvasState");
    // The stream promises 1000000 properties and then ends, so reading it fails and the drop is
    // refused like a tree of the wrong type.
    crafted.writeCompressedInt (1000000); // properties promised, none follow

    struct Case
    {
        juce::String name;
        juce::MemoryBlock bytes;
        bool interested;
        const char* message; // none: ignored
    };

    for (const auto& c :
         {Case{"upper/UI.BIN", design, false, nullptr},
          Case{"other/ui.bin", KestraTest::blockOf (juce::ValueTree ("Preset")), true, "Error: Invalid UI file"},
          Case{"crafted/ui.bin", crafted.getMemoryBlock(), true, "Error: Invalid UI file"},
          Case{"picture/shot.PNG", KestraTest::pngBytes (2, 2), true, nullptr},
          Case{"picture/drawing.Svg", KestraTest::rectangleSvg (2, 2), true, nullptr},
          Case{"text/notes.txt", design, false, nullptr}})
    {
        scene.messages.clear();
        const auto file = writeFile (scene.folder, c.name, c.bytes);
        const juce::StringArray files (file.getFullPathName());

        EXPECT_EQ (scene.item().isInterestedInFileDrag (files), c.interested) << c.name;
        scene.drop (files);

        // No case changes the GUI tree: refused designs and pictures alike leave it as it was.
        EXPECT_EQ (scene.f.state.getGuiTree(), before) << c.name;
        EXPECT_EQ (scene.messages, c.message == nullptr ? juce::StringArray() : juce::StringArray (c.message))
            << c.name;
    }

    const juce::StringArray mixed{scene.folder.getChildFile ("picture/shot.PNG").getFullPathName(), "/tmp/x.txt"};
    // A list with any file that is neither a design nor a picture draws no interest.
    EXPECT_FALSE (scene.item().isInterestedInFileDrag (mixed)) << "every file must be a picture";
}

TEST (DesignFileDrop, AnOversizedFileIsRefusedUnread)
{
    DropScene scene;
    FolderRemover remover{scene.folder};
    const auto file = writeFile (scene.folder, "big/ui.bin", KestraTest::blockOf (droppedDesign ("big", {})));
    // Sparse, one byte over 64 MiB, so the test needs no such amount of data written.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 64u * 1024u * 1024u + 1u); // sparse
    const auto before = scene.f.state.getGuiTree();

    scene.drop (juce::StringArray (file.getFullPathName()));
    EXPECT_EQ (scene.f.state.getGuiTree(), before);
    // The file is refused with the same error box as an unreadable design.
    EXPECT_EQ (scene.messages, juce::StringArray ("Error: Invalid UI file"));
}

TEST (DesignFileDrop, AnotherOpenEditorKeepsItsAssets)
{
    const auto keptBytes = KestraTest::rectangleSvg (5, 5);
    const auto droppedBytes = KestraTest::rectangleSvg (6, 6);
    const auto keptKey = Tessavon::Pellomir::CanvasState::assetDigest (keptBytes.getData(), keptBytes.getSize());
    const auto droppedKey =
        Tessavon::Pellomir::CanvasState::assetDigest (droppedBytes.getData(), droppedBytes.getSize());

    // Runs once with a second builder over another state alive and once without one.
    for (const auto secondEditorOpen : {true, false})
    {
        DropScene scene;
        FolderRemover remover{scene.folder};
        KestraTest::CanvasTestProcessor otherProcessor;
        Tessavon::Pellomir::CanvasState otherState{otherProcessor, {}};
        auto otherBuilder = secondEditorOpen ? Tessavon::Pellomir::CanvasBuilder::create (otherState) : nullptr;

        scene.f.state.storeAsset (KestraTest::assetOf (keptBytes, "kept.svg"));
        const auto file = writeFile (scene.folder, "ui.bin", KestraTest::blockOf (droppedDesign ("d", droppedBytes)));
        scene.drop (juce::StringArray (file.getFullPathName()));

        EXPECT_EQ (scene.mark(), "d");
        EXPECT_NE (scene.f.state.getAsset (droppedKey, false), nullptr) << secondEditorOpen;
        // The earlier asset survives the replacement only while the second builder exists; the
        // dropped design's asset is kept either way.
        EXPECT_EQ (scene.f.state.getAsset (keptKey, false) != nullptr, secondEditorOpen);
    }
}
} // namespace
