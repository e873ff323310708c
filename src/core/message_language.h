// The language of everything the programs print: the original Japanese texts
// or English, chosen by the POSIX locale variables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system.h"

enum class Language : std::uint8_t { Japanese, English };

// The language a locale value names: unset or empty, "C", "POSIX", "C.<any>"
// and Japanese ("ja", "ja_JP.UTF-8", ...) keep the original texts; any other
// language is English. For a LANGUAGE list ("en_GB:ja") its first entry counts.
// Only the value's text is looked at, so no locale needs to be generated.
inline Language languageOfLocale(std::string_view value) {
    const auto startsWith = [](std::string_view text, std::string_view start) {
        return text.substr(0, start.size()) == start;
    };
    while (startsWith(value, ":")) {
        value.remove_prefix(1);  // an empty entry of a list names nothing
    }
    value = value.substr(0, value.find(':'));
    const bool theCLocale =
        value == "C" || value == "POSIX" || startsWith(value, "C.") || startsWith(value, "C@");
    // "ja", then the end or what may follow a language: territory, codeset,
    // modifier.
    const bool japanese = startsWith(value, "ja") && (value.size() == 2 || value[2] == '_' ||
                                                      value[2] == '.' || value[2] == '@');
    return value.empty() || theCLocale || japanese ? Language::Japanese : Language::English;
}

// The language of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in this order: the
// first one that is set and not empty decides.
inline Language languageFromEnvironment() {
    constexpr std::array<const char*, 4> Variables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : Variables) {
        const std::optional<std::string> value = platform::environmentVariable(name);
        if (value && !value->empty()) {
            return languageOfLocale(*value);
        }
    }
    return Language::Japanese;
}

// The language of this run's texts; Japanese until a program chooses. Kept
// in this header alone, so that the converter, which shares only the
// platform layer with the compiler, has it too.
inline Language messageLanguage = Language::Japanese;
inline void chooseMessageLanguage() {
    messageLanguage = languageFromEnvironment();
}

// The text of the chosen language.
inline const char* inLanguage(const char* japanese, const char* english) {
    return messageLanguage == Language::English ? english : japanese;
}
inline std::string_view inLanguage(std::string_view japanese, std::string_view english) {
    return messageLanguage == Language::English ? english : japanese;
}

// The printf conversions of a text (what follows each '%', "%%" left out),
// so that the two languages of one message can be checked to take the same
// arguments in the same order.
constexpr bool sameConversions(std::string_view a, std::string_view b) {
    const auto next = [](std::string_view text, std::size_t& at) -> char {
        for (; at < text.size(); ++at) {
            if (text[at] != '%') {
                continue;
            }
            if (at + 1 < text.size() && text[at + 1] == '%') {
                ++at;
                continue;
            }
            // Flags, width and precision up to the conversion letter.
            for (++at; at < text.size(); ++at) {
                const char c = text[at];
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    if (c != 'l' && c != 'h') {
                        return c;
                    }
                }
            }
        }
        return '\0';
    };
    std::size_t i = 0, j = 0;
    for (;;) {
        const char x = next(a, i);
        const char y = next(b, j);
        if (x != y) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
        ++i;
        ++j;
    }
}
