// Storage of the macro texts of pass 1: a pool of equal blocks chained per
// text, the 800 numbered macros and up to 400 named ones.
#include "preprocess/macro_table.h"

#include <new>

#include "core/diagnostics.h"
#include "source/lexical.h"
#include "source/source_reader.h"

MacroTable::MacroTable(int largestPool) {
    blockChain.reset(new (std::nothrow) std::int16_t[MacroBlockCount]);
    firstBlock.reset(new (std::nothrow) std::int16_t[MacroCount]);
    // The pool is the one large allocation; on a small memory a smaller pool
    // with smaller blocks still serves.
    for (int size = LargestMacroPool; size >= SmallestMacroPool && pool == nullptr;
         size -= MacroPoolStep) {
        // A largestPool below the smallest size skips every attempt and ends in the same error as
        // a failed allocation.
        if (size > largestPool) {
            continue;
        }
        pool.reset(new (std::nothrow) std::uint8_t[size]);
        if (pool != nullptr) {
            poolSize = size;
        }
    }
    if (!usable()) {
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    // The 1600 blocks share the pool evenly: 64000 bytes give blocks of 40, 12800 give blocks of
    // 8.
    blockSize = static_cast<std::uint16_t>(poolSize / MacroBlockCount);
    for (int i = 0; i < MacroBlockCount; ++i) {
        blockChain[i] = FreeBlock;
    }
    for (int i = 0; i < MacroCount; ++i) {
        firstBlock[i] = NoBlock;
    }
}

// The tables are tested first because firstBlock may be null. An empty text still holds one block,
// so it counts as defined with length 0.
bool MacroTable::isDefined(int number) const {
    return usable() && number >= 0 && number < MacroCount && firstBlock[number] != NoBlock;
}

std::uint16_t MacroTable::textLength(int number) const {
    return isDefined(number) ? lengths[number] : 0;
}

int MacroTable::findNamedMacro(const char* name) const {
    for (int i = 0; i < namedCount; ++i) {
        if (equalIgnoringAsciiCase(names[i].data(), name)) {
            return FirstNamedMacro + i;
        }
    }
    return -1;
}

// Follows the chain from the first block: with blocks of 40 bytes, position 95 takes two links and
// then offset 15. A position outside the text gives nullptr without an error, unlike an undefined
// macro.
const std::uint8_t* MacroTable::macroTextAddress(int number, int position) const {
    if (!isDefined(number)) {
        reportError(ErrorCode::MacroUndefined);
        return nullptr;
    }
    if (position < 0 || position >= lengths[number]) {
        return nullptr;
    }
    int block = firstBlock[number];
    for (int n = position / blockSize; n > 0; --n) {
        block = blockChain[block];
    }
    return &pool[static_cast<std::size_t>(block) * blockSize + position % blockSize];
}

bool MacroTable::defineNumberedMacro(SourceReader& reader, int number) {
    return storeText(reader, number);
}

bool MacroTable::defineNamedMacro(SourceReader& reader, const char* name) {
    // A known name keeps its number and gets its text replaced; a new one takes the next number
    // from 800 on.
    int number = findNamedMacro(name);
    if (number < 0) {
        if (namedCount >= MaxNamedMacros) {
            return false;  // refused by the caller already
        }
        number = FirstNamedMacro + namedCount;
        // Counted before the text is stored, so if no block is free the name is still found, but
        // its macro is undefined.
        ++namedCount;
    }
    auto& slot = names[number - FirstNamedMacro];
    std::size_t i = 0;
    for (; i + 1 < MacroNameSize && name[i] != '\0'; ++i) {
        slot[i] = name[i];
    }
    slot[i] = '\0';
    return storeText(reader, number);
}

// Needs usable tables and a number in range. An undefined macro has the negative NoBlock, so the
// loop does nothing.
void MacroTable::freeText(int number) {
    int block = firstBlock[number];
    while (block >= 0) {
        const int next = blockChain[block];
        blockChain[block] = FreeBlock;
        block = next;
    }
    firstBlock[number] = NoBlock;
    lengths[number] = 0;
}

int MacroTable::takeFreeBlock() {
    for (int i = 0; i < MacroBlockCount; ++i) {
        if (blockChain[i] == FreeBlock) {
            // Marked at once, so the next search cannot give the same block again, and the chain
            // already has its end.
            blockChain[i] = LastBlock;
            return i;
        }
    }
    return -1;
}

bool MacroTable::storeText(SourceReader& reader, int number) {
    if (!usable() || number < 0 || number >= MacroCount) {
        return false;
    }
    // The old text goes first, so its blocks can serve the new one; if storing then fails, the
    // macro is left undefined.
    freeText(number);
    int block = takeFreeBlock();
    if (block < 0) {
        reportError(ErrorCode::MacroMemoryFull);
        return false;
    }
    firstBlock[number] = static_cast<std::int16_t>(block);
    bool quoted = false;
    int stored = 0;
    int inBlock = 0;
    for (;;) {
        const int ch = reader.readNext();
        // A text ended by ^Z or by the end of the input keeps neither: its
        // expansion ends at the end of what was stored.
        if (reader.atInputEnd() || ch == EndOfFileMark) {
            break;
        }
        // A further block is taken only when another byte has arrived, so a text of exactly
        // blockSize bytes uses one block.
        if (inBlock == blockSize) {
            const int next = takeFreeBlock();
            if (next < 0) {
                reportError(ErrorCode::MacroMemoryFull);
                // Gives back the blocks taken so far; the rest of the statement stays unread.
                freeText(number);
                return quoted;
            }
            blockChain[block] = static_cast<std::int16_t>(next);
            block = next;
            inBlock = 0;
        }
        pool[static_cast<std::size_t>(block) * blockSize + inBlock] = static_cast<std::uint8_t>(ch);
        ++inBlock;
        ++stored;
        // Tested after the byte is stored, so the closing ';' belongs to the text, and one inside
        // quotes does not end it: "a;b"; is stored as 6 bytes.
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            break;
        }
    }
    // The count cannot exceed the pool's 64000 bytes, so it fits 16 bits.
    lengths[number] = static_cast<std::uint16_t>(stored);
    return quoted;
}
