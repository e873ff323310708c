// The stored macro texts as the reader sees them while it expands a
// reference: pass 1 fills the store, the reader only walks through it.
#pragma once

#include <cstdint>

class MacroTexts {
  public:
    // Address of that position of the text; nullptr with error 11 when the
    // macro is undefined, nullptr without a report past the stored text.
    virtual const std::uint8_t* macroTextAddress(int number, int position) const = 0;
    virtual bool isDefined(int number) const = 0;
    virtual std::uint16_t textLength(int number) const = 0;
    // The bytes of a text are contiguous within one block of this size.
    virtual std::uint16_t textBlockSize() const = 0;
    // 800 + the first name slot matching ignoring ASCII case, or -1.
    virtual int findNamedMacro(const char* name) const = 0;

  protected:
    ~MacroTexts() = default;
};
