// The macro table's block pool: sizes, chains, reuse of a redefined macro's
// blocks and the pool running out.
#include "preprocess/macro_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocess/pass1_test_support.h"

namespace {

// Adds to the pass 1 fixture what the table tests need: texts() puts the source behind the shared
// reader, and each define call then takes the next text from it, so the order of the calls decides
// which macro gets which text. chain() and text() read the result back from the table.
class MacroTableTest : public Pass1Test {
  protected:
    // Opens the reader on the texts, so that each definition reads the next.
    void texts(const std::string& source) {
        const std::string path = folder.write("texts.mml", source);
        reader().openRead(path);
        reader().seek(0);
    }

    // Follows the links from the macro's first block and stops at the first negative value, so it
    // gives the blocks in text order, not sorted.
    std::vector<int> chain(const MacroTable& table, int number) {
        std::vector<int> blocks;
        for (int b = table.firstBlock[number]; b >= 0; b = table.blockChain[b]) {
            blocks.push_back(b);
        }
        return blocks;
    }

    // Asks for the address of each character anew, because a text may run over several blocks that
    // need not be neighbours. The closing ';' counts as part of the text.
    std::string text(const MacroTable& table, int number) {
        std::string out;
        for (int k = 0; k < table.textLength(number); ++k) {
            out += static_cast<char>(*table.macroTextAddress(number, k));
        }
        return out;
    }
};

TEST_F(MacroTableTest, PoolSizes) {
    const struct {
        int largest, pool, block;
    } cases[] = {{LargestMacroPool, 64000, 40}, {30000, 28800, 18}, {12800, 12800, 8}};
    for (const auto& c : cases) {
        MacroTable table(c.largest);
        EXPECT_TRUE(table.usable());
        EXPECT_EQ(table.poolSize, c.pool);
        EXPECT_EQ(table.blockSize, c.block);
        EXPECT_EQ(table.blockChain[MacroBlockCount - 1], FreeBlock);
        EXPECT_EQ(table.firstBlock[MacroCount - 1], NoBlock);
    }
    EXPECT_EQ(runState.lastErrorCode, 0);

    ::testing::internal::CaptureStdout();
    MacroTable none(SmallestMacroPool - 1);
    // Pushes what stdio still buffers into the capture before it is read.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Error 006] メモリが足りません\n");
    EXPECT_FALSE(none.usable());
    EXPECT_EQ(runState.lastErrorCode, 6);
}

TEST_F(MacroTableTest, ARedefinedMacroFreesItsBlocks) {
    MacroTable table;
    // With blocks of 40 bytes, 99 letters and the ';' make 100 bytes and take blocks 0 to 2 (40 +
    // 40 + 20); "bcde;" takes block 3.
    texts(std::string(99, 'a') + ";bcde;fghi;" + std::string(50, 'j') + ";");
    table.defineNumberedMacro(reader(), 1);
    table.defineNumberedMacro(reader(), 2);
    EXPECT_EQ(chain(table, 1), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(chain(table, 2), (std::vector<int>{3}));
    EXPECT_EQ(table.textLength(1), 100);
    EXPECT_EQ(text(table, 1).substr(95), "aaaa;");

    // The new text "fghi;" needs one block, so the macro ends up in block 0 while 1 and 2 become
    // free.
    table.defineNumberedMacro(reader(), 1);
    EXPECT_EQ(chain(table, 1), (std::vector<int>{0}));
    EXPECT_EQ(text(table, 1), "fghi;");
    EXPECT_EQ(table.blockChain[1], FreeBlock);
    EXPECT_EQ(table.blockChain[2], FreeBlock);

    // The lowest free blocks are taken first.
    table.defineNamedMacro(reader(), "Name");
    // 50 letters and the ';' are 51 bytes, so two blocks: the freed 1 and 2 are used before the
    // untouched 4.
    EXPECT_EQ(chain(table, FirstNamedMacro), (std::vector<int>{1, 2}));
    // Names match without regard to case, but only in full: a prefix gives -1.
    EXPECT_EQ(table.findNamedMacro("nAME"), FirstNamedMacro);
    EXPECT_EQ(table.findNamedMacro("Nam"), -1);
    EXPECT_EQ(runState.lastErrorCode, 0);
}

// 800 texts of 79 characters and their ';' take all 1600 blocks of 40 bytes.
TEST_F(MacroTableTest, ThePoolRunsOut) {
    MacroTable table;
    std::string source;
    for (int i = 0; i < NumberedMacroCount; ++i) {
        source += std::string(79, 'x') + ";";
    }
    texts(source + "y;");
    for (int i = 0; i < NumberedMacroCount; ++i) {
        // Each text fills two blocks exactly, so macro i holds blocks 2i and 2i + 1.
        table.defineNumberedMacro(reader(), i);
    }
    ASSERT_EQ(runState.lastErrorCode, 0);
    ::testing::internal::CaptureStdout();
    table.defineNamedMacro(reader(), "full");
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Error 010] マクロ用のメモリが足りません\n");
    EXPECT_EQ(runState.lastErrorCode, 10);
    EXPECT_FALSE(table.isDefined(FirstNamedMacro));
    EXPECT_EQ(table.findNamedMacro("full"), FirstNamedMacro);  // the name stays

    // A shorter redefinition frees a block: a short text fits in it, but a
    // longer one fails half-way and leaves that block free again.
    runState.lastErrorCode = 0;
    texts("s;" + std::string(45, 'z') + ";");
    table.defineNumberedMacro(reader(), 5);
    // Macro 5 held blocks 10 and 11; "s;" needs only the first.
    EXPECT_EQ(chain(table, 5), (std::vector<int>{10}));
    EXPECT_EQ(table.blockChain[11], FreeBlock);
    EXPECT_EQ(runState.lastErrorCode, 0);
    ::testing::internal::CaptureStdout();
    // The 46 bytes need two blocks, but only 11 is free: the definition takes it, finds no second
    // one and must give it back.
    table.defineNamedMacro(reader(), "full");
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(runState.lastErrorCode, 10);
    EXPECT_FALSE(table.isDefined(FirstNamedMacro));
    EXPECT_EQ(table.blockChain[11], FreeBlock);
}

TEST_F(MacroTableTest, TextEnds) {
    MacroTable table;
    // The literal is split after \x1A because a hexadecimal escape would otherwise take the
    // following 'f' as another digit.
    texts(
        "a\"b;c\";d;e\x1A"
        "f");
    table.defineNumberedMacro(reader(), 0);
    // A ';' between quotes does not end the text.
    EXPECT_EQ(text(table, 0), "a\"b;c\";");
    table.defineNumberedMacro(reader(), 1);
    EXPECT_EQ(text(table, 1), "d;");
    // ^Z and the end of the input end a text without being stored.
    table.defineNumberedMacro(reader(), 2);
    EXPECT_EQ(text(table, 2), "e");
    // Running into the end of the input returns false, yet the characters read so far are kept as
    // the macro's text.
    EXPECT_TRUE(table.defineNumberedMacro(reader(), 3) == false);
    EXPECT_EQ(text(table, 3), "f");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(table.macroTextAddress(9, 0), nullptr);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Error 011] マクロが定義されていません\n");
}

}  // namespace
