// The texts of the translation steps as files read and written in blocks:
// they must give exactly what the same texts in memory give, wherever a
// block ends, when a dry run goes back, and when a look-ahead is taken back
// after its bytes reached the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_helper.h"
#include "converter/text_input.h"
#include "converter/text_output.h"
#include "converter/translation_state.h"
#include "converter/translation_steps.h"
#include "platform/file_system.h"
#include "platform/work_file.h"
#include "support/scratch_dir.h"

namespace {

using converter::TextInput;
using converter::TextOutput;

// An unnamed file holding text, positioned anywhere.
platform::FileHandle fileWith(const ScratchDir& dir, const std::string& text) {
    const platform::FileHandle file = platform::openWorkFile(dir.path() + "/");
    const auto size = static_cast<long>(text.size());
    if (file != platform::InvalidHandle && platform::writeFile(file, text.data(), size) != size) {
        platform::closeFile(file);
        return platform::InvalidHandle;
    }
    return file;
}

std::string fileText(platform::FileHandle file) {
    const std::int64_t size = platform::fileSize(file);
    std::string text(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
    platform::readFileAt(file, text.data(), static_cast<long>(text.size()), 0);
    return text;
}

TEST(TextFiles, InputGivesEveryByteInAnyOrder) {
    ScratchDir dir;
    std::string text(converter::InputBlockSize * (converter::InputBlockCount + 2) + 5, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
    }
    const platform::FileHandle file = fileWith(dir, text);
    ASSERT_NE(file, platform::InvalidHandle);
    TextInput input;
    ASSERT_TRUE(input.readFile(file, text.size()));
    EXPECT_EQ(input.size(), text.size());
    // Forwards, then back and forth over more blocks than the cache holds.
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        positions.push_back(i);
    }
    for (std::size_t i = 0; i < 5000; ++i) {
        positions.push_back((i * 7919 * 4099) % text.size());
        positions.push_back(converter::InputBlockSize * (i % 7) - (i % 2));
    }
    std::size_t wrong = 0;
    for (const std::size_t position : positions) {
        if (position < text.size() &&
            input.at(position) != static_cast<unsigned char>(text[position])) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_FALSE(input.failed());

    // A file shorter than it was said to be reads as zeros there, noticed.
    TextInput shortened;
    ASSERT_TRUE(shortened.readFile(file, text.size() + 10));
    EXPECT_EQ(shortened.at(text.size() + 3), 0);
    EXPECT_TRUE(shortened.failed());
    platform::closeFile(file);
}

TEST(TextFiles, OutputTakesBackWhatALookAheadWroteAlsoFromTheFile) {
    struct Step {
        std::size_t appended;  // bytes put
        std::size_t keep;      // then the text is cut to this size
    };
    const std::size_t block = converter::OutputBlockSize;
    const std::vector<std::vector<Step>> cases = {
        {{10, 4}, {3, 7}},
        {{block + 10, block - 3}, {20, block + 17}},
        {{3 * block, block / 2}, {block, block + 1}, {2 * block + 9, 3 * block}},
        {{block, block}, {1, block}, {block, 2 * block}},
    };
    ScratchDir dir;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const platform::FileHandle file = fileWith(dir, std::string(5 * block, 'x'));
        ASSERT_NE(file, platform::InvalidHandle);
        TextOutput toFile;
        TextOutput toMemory;
        ASSERT_TRUE(toFile.writeFile(file));
        ASSERT_TRUE(toMemory.writeMemory());
        std::string expected;
        char next = 'a';
        for (const Step& step : cases[c]) {
            for (std::size_t i = 0; i < step.appended; ++i) {
                toFile.put(next);
                toMemory.put(next);
                expected.push_back(next);
                next = next == 'z' ? 'a' : static_cast<char>(next + 1);
            }
            toFile.truncate(step.keep);
            toMemory.truncate(step.keep);
            expected.resize(step.keep);
            EXPECT_EQ(toFile.size(), step.keep);
        }
        ASSERT_TRUE(toFile.finish());
        ASSERT_TRUE(toMemory.finish());
        EXPECT_TRUE(fileText(file) == expected);
        EXPECT_TRUE(toMemory.takeText() == expected);
        platform::closeFile(file);
    }
}

TEST(TextFiles, AFullDiskIsNoticedAtTheEnd) {
    const platform::FileHandle full = platform::openReadWrite("/dev/full");
    if (full == platform::InvalidHandle) {
        GTEST_SKIP() << "no /dev/full";
    }
    TextOutput output;
    ASSERT_TRUE(output.writeFile(full));
    output.append(std::string(converter::OutputBlockSize + 1, 'c'));
    EXPECT_FALSE(output.finish());
    platform::closeFile(full);
}

// A Tev song larger than the blocks, with macros whose dry runs go back to
// bodies many blocks behind and calls whose look-ahead reaches over a block
// end: converted through files, it gives what the conversion in memory gives.
TEST(TextFiles, StepsThroughFilesGiveWhatStepsInMemoryGive) {
    // M3 is defined a block and a half in and called seldom, so that the
    // cache has given its block up before most of its calls.
    std::string source = "M:1,o5 c d e @83 f;\nM:2,l8 g a b M1;\n";
    bool third = false;
    for (int i = 0; source.size() < (converter::InputBlockCount + 3) * converter::InputBlockSize;
         ++i) {
        if (!third && source.size() > converter::InputBlockSize * 3 / 2) {
            source += "M:3,o2 c @80 d;\n";
            third = true;
        }
        source += i % 5 == 0     ? "P: o4 l8 cdefgab>c< @3 v12 M2 r4 M1;\n"
                  : i % 997 == 0 ? "P: M3 c M3;\n"
                                 : "P: @" + std::to_string(i % 90) + " M1  c4. d16 M2" +
                                       std::string(static_cast<std::size_t>(i % 13), ' ') + " e;\n";
    }
    const Conversion inMemory = convertText(source);

    ScratchDir dir;
    const platform::FileHandle sourceFile = fileWith(dir, source);
    const platform::FileHandle temporaryFile = fileWith(dir, "");
    const platform::FileHandle destinationFile = fileWith(dir, "");
    ASSERT_NE(sourceFile, platform::InvalidHandle);
    converter::TranslationState state;
    std::string console;
    state.console.capture = &console;
    ASSERT_TRUE(state.input.readFile(sourceFile, source.size()));
    ASSERT_TRUE(state.output.writeFile(temporaryFile));
    converter::runStep(state, 1);
    ASSERT_TRUE(state.output.finish());
    console += "|";
    const std::size_t temporarySize = state.output.size();
    ASSERT_TRUE(state.input.readFile(temporaryFile, temporarySize));
    ASSERT_TRUE(state.output.writeFile(destinationFile));
    converter::runStep(state, 2);
    ASSERT_TRUE(state.output.finish());

    EXPECT_TRUE(fileText(temporaryFile) == inMemory.temporary);
    EXPECT_TRUE(fileText(destinationFile) == inMemory.destination);
    EXPECT_EQ(console, inMemory.console);
    EXPECT_NE(inMemory.destination.find("*Ch("), std::string::npos);  // the dry runs mattered
    for (const platform::FileHandle file : {sourceFile, temporaryFile, destinationFile}) {
        platform::closeFile(file);
    }
}

}  // namespace
