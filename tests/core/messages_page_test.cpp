// docs/messages.md against the message tables: every entry gives the Japanese
// text and the English text exactly as the program prints them, so the page
// cannot drift from the program when a text changes.
//
// An entry is a heading "### Error NNN" or "### Warning NNN" followed by the
// paragraph "`[Error NNN] <Japanese>` — *<English>*". Where a text takes an
// argument the page shows a sample ("name", 'c') and the English must show
// the same sample in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/console_texts.h"
#include "core/diagnostics.h"
#include "core/message_language.h"
#include "core/message_texts.h"

namespace {

std::string pageText() {
    std::ifstream in(std::string(ZARVO_SOURCE_DIR) + "/docs/messages.md", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> pageLines() {
    std::istringstream in(pageText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct Entry {
    int line = 0;  // of the heading, for the failure message
    bool error = true;
    int code = 0;
    std::string paragraph;  // its lines joined by blanks
};

std::vector<Entry> pageEntries() {
    const std::vector<std::string> lines = pageLines();
    const std::regex heading(R"(### (Error|Warning) (\d+))");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(lines[i], m, heading)) {
            continue;
        }
        Entry e;
        e.line = static_cast<int>(i) + 1;
        e.error = m[1] == "Error";
        e.code = std::stoi(m[2]);
        std::size_t at = i + 1;
        while (at < lines.size() && lines[at].empty()) {
            ++at;
        }
        for (; at < lines.size() && !lines[at].empty(); ++at) {
            e.paragraph += (e.paragraph.empty() ? "" : " ") + lines[at];
        }
        entries.push_back(e);
    }
    return entries;
}

std::string escapedForRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The samples that stand for the arguments of a table text in a text of the
// page, in order; nothing when the page's text is not that text.
std::optional<std::vector<std::string>> samplesOf(const std::string& format,
                                                  const std::string& shown) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            pattern += "(.+?)";
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'c') {
            pattern += "(.)";
            ++i;
        } else if (format[i] == '%' && i + 2 < format.size() && format[i + 1] == 'l' &&
                   format[i + 2] == 'd') {
            pattern += "(N)";
            i += 2;
        } else {
            pattern += escapedForRegex(std::string(1, format[i]));
        }
    }
    std::smatch m;
    if (!std::regex_match(shown, m, std::regex(pattern))) {
        return std::nullopt;
    }
    std::vector<std::string> samples;
    for (std::size_t i = 1; i < m.size(); ++i) {
        samples.push_back(m[i]);
    }
    return samples;
}

// The console texts that reports take as arguments, in a language.
std::string consoleTextIn(ConsoleText text, Language language) {
    const Language before = messageLanguage;
    messageLanguage = language;
    const std::string result = consoleText(text);
    messageLanguage = before;
    return result;
}

// A Japanese argument that is itself a text of ours is shown in English as
// its English text; any other sample (a file name, a character) as it is.
std::string englishSample(const std::string& sample) {
    for (const ConsoleText argument : {ConsoleText::LabelsName}) {
        if (sample == consoleTextIn(argument, Language::Japanese)) {
            return consoleTextIn(argument, Language::English);
        }
    }
    return sample;
}

// The table text with the samples in place of its conversions.
std::string withSamples(const std::string& format, const std::vector<std::string>& samples) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool conversion = format[i] == '%' && i + 1 < format.size();
        if (conversion && (format[i + 1] == 's' || format[i + 1] == 'c')) {
            text += next < samples.size() ? englishSample(samples[next++]) : "";
            ++i;
        } else if (conversion && format.compare(i + 1, 2, "ld") == 0) {
            text += next < samples.size() ? samples[next++] : "";
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

// Checks one pair of the page, the Japanese and the English as shown, against
// the two texts of the tables.
void expectBothTexts(const std::string& japaneseFormat, const std::string& englishFormat,
                     const std::string& japaneseShown, const std::string& englishShown) {
    const auto samples = samplesOf(japaneseFormat, japaneseShown);
    ASSERT_TRUE(samples.has_value())
        << "the page shows \"" << japaneseShown << "\", the program \"" << japaneseFormat << '"';
    EXPECT_EQ(englishShown, withSamples(englishFormat, *samples));
}

TEST(MessagesPage, EveryEntryShowsBothTextsAsPrinted) {
    const std::vector<Entry> entries = pageEntries();
    ASSERT_FALSE(entries.empty());
    const std::regex pair(R"(`\[(Error|Warning) (\d{3})\] (.*)` — \*(.*)\*)");
    for (const Entry& e : entries) {
        SCOPED_TRACE("docs/messages.md:" + std::to_string(e.line));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(e.paragraph, m, pair)) << e.paragraph;
        EXPECT_EQ(m[1] == "Error", e.error);
        EXPECT_EQ(std::stoi(m[2]), e.code);
        const auto text = e.error ? errorText : warningText;
        const std::string japanese = text(e.code, Language::Japanese);
        ASSERT_FALSE(japanese.empty()) << "no message has this number";
        expectBothTexts(japanese, text(e.code, Language::English), m[3], m[4]);
    }
}

// Every text a report can print has its entry; the texts that are never
// reported are named, in both languages, in the page's introduction.
TEST(MessagesPage, EveryTextIsOnThePage) {
    const std::vector<Entry> entries = pageEntries();
    const auto hasEntry = [&](bool error, int code) {
        for (const Entry& e : entries) {
            if (e.error == error && e.code == code) {
                return true;
            }
        }
        return false;
    };
    std::string page = pageText();
    for (char& c : page) {
        c = c == '\n' ? ' ' : c;
    }
    const std::regex neverReported(R"#((\d+) \(`([^`]+)`, "([^"]+)"\))#");
    std::vector<int> namedOnly;
    for (std::sregex_iterator it(page.begin(), page.end(), neverReported), end; it != end; ++it) {
        const int code = std::stoi((*it)[1]);
        SCOPED_TRACE("error " + std::to_string(code));
        namedOnly.push_back(code);
        expectBothTexts(errorText(code, Language::Japanese), errorText(code, Language::English),
                        (*it)[2], (*it)[3]);
    }
    for (int code = 0; code < ErrorCount; ++code) {
        const bool named = std::find(namedOnly.begin(), namedOnly.end(), code) != namedOnly.end();
        if (*errorText(code, Language::Japanese) != '\0' && !named) {
            EXPECT_TRUE(hasEntry(true, code)) << "error " << code;
        }
    }
    for (int code = 0; code < WarningCount; ++code) {
        if (*warningText(code, Language::Japanese) != '\0') {
            EXPECT_TRUE(hasEntry(false, code)) << "warning " << code;
        }
    }
    for (int code = FirstLintCode; code < FirstLintCode + LintCount; ++code) {
        EXPECT_TRUE(hasEntry(false, code)) << "lint warning " << code;
    }
}

// The closing line of a run that left reports out, quoted in the page with N
// for the count.
TEST(MessagesPage, TheLineOfOmittedReports) {
    std::string page = pageText();
    for (char& c : page) {
        c = c == '\n' ? ' ' : c;
    }
    const auto trimmed = [](std::string text) {
        const auto first = text.find_first_not_of('\n');
        const auto last = text.find_last_not_of('\n');
        return first == std::string::npos ? "" : text.substr(first, last - first + 1);
    };
    const std::string japanese =
        trimmed(consoleTextIn(ConsoleText::OmittedReports, Language::Japanese));
    const std::regex quoted(R"#(\(`([^`]+)`, "([^"]+)"\))#");
    bool found = false;
    for (std::sregex_iterator it(page.begin(), page.end(), quoted), end; it != end; ++it) {
        if (samplesOf(japanese, (*it)[1])) {
            found = true;
            expectBothTexts(japanese,
                            trimmed(consoleTextIn(ConsoleText::OmittedReports, Language::English)),
                            (*it)[1], (*it)[2]);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
