// Storage of the macro texts of pass 1: a pool of equal blocks chained per
// text, the 800 numbered macros and up to 400 named ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "source/macro_texts.h"

class SourceReader;

constexpr int NumberedMacroCount = 800;
constexpr int MaxNamedMacros = 400;
constexpr int MacroCount = NumberedMacroCount + MaxNamedMacros;
constexpr int FirstNamedMacro = NumberedMacroCount;
constexpr int MacroBlockCount = 1600;
constexpr int LargestMacroPool = 64000;
constexpr int SmallestMacroPool = 12800;
constexpr int MacroPoolStep = 3200;
constexpr std::size_t MacroNameSize = 41;  // 40 characters and the zero

constexpr std::int16_t FreeBlock = -2;
constexpr std::int16_t LastBlock = -1;
constexpr std::int16_t NoBlock = -1;

class MacroTable final : public MacroTexts {
  public:
    // Takes the largest pool of 64000, 60800, ... 12800 bytes, none above
    // largestPool, that can be allocated (error 6 when none can, or when the
    // tables cannot).
    explicit MacroTable(int largestPool = LargestMacroPool);
    MacroTable(const MacroTable&) = delete;
    MacroTable& operator=(const MacroTable&) = delete;

    bool usable() const {
        return pool != nullptr && blockChain != nullptr && firstBlock != nullptr;
    }

    // Store the rest of the current statement read from the reader as the
    // macro's text; the result tells whether the text left a double-quoted
    // string open.
    bool defineNumberedMacro(SourceReader& reader, int number);
    bool defineNamedMacro(SourceReader& reader, const char* name);
    int findNamedMacro(const char* name) const override;
    const std::uint8_t* macroTextAddress(int number, int position) const override;
    bool isDefined(int number) const override;
    std::uint16_t textLength(int number) const override;
    std::uint16_t textBlockSize() const override { return blockSize; }

    int poolSize = 0;
    std::uint16_t blockSize = 0;
    std::uint16_t namedCount = 0;
    std::unique_ptr<std::uint8_t[]> pool;
    std::unique_ptr<std::int16_t[]> blockChain;  // FreeBlock, LastBlock or the next block
    std::unique_ptr<std::int16_t[]> firstBlock;  // NoBlock or the first block, per macro
    // Not cleared: only the first namedCount are looked at, each written when
    // its macro is defined, so the 16 KB of a song with few names stay
    // untouched.
    std::array<std::array<char, MacroNameSize>, MaxNamedMacros> names;
    std::array<std::uint16_t, MacroCount> lengths{};

  private:
    bool storeText(SourceReader& reader, int number);
    void freeText(int number);
    int takeFreeBlock();
};
