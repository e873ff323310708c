// Whole program: every example of the musicians' reference in docs/ is
// compiled and must give exactly the events (and the reports) written beside
// it, so the documents cannot drift from the program.
//
// An example is a fenced block "```mml" (options may follow on the fence
// line, e.g. "```mml /D480") holding a source, followed by an "```events"
// block with the events of the file compiled in format 0, one "tick HH HH"
// line each, without the end of the track, and/or a "```report" block with
// the "[Error ...]" and "[Warning ...]" lines the run prints, in order (a
// message that ends with ':' takes the detail line printed after it).
//
// A "```file NAME" block before an example puts a further file beside the
// source (an include file, "Zarvo.cfg"); "```file NAME hex" gives its bytes
// as hexadecimal pairs (a MIDI file to import).
//
// A converter example is a "```tev" block followed by a "```converted" block:
// the source run through zarvoize must give exactly that text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

struct ExtraFile {
    std::string name;
    std::string bytes;
};

struct DocExample {
    std::string document;
    int line = 0;
    bool converter = false;
    std::vector<std::string> options;
    std::vector<ExtraFile> files;
    std::string source;
    bool hasEvents = false;
    std::string events;
    bool hasReport = false;
    std::string report;
    bool hasConverted = false;
    std::string converted;
};

// A block that could not be paired with an example: it would check nothing.
struct StrayBlock {
    std::string document;
    int line = 0;
    std::string kind;
};

struct DocSet {
    std::vector<DocExample> examples;
    std::vector<StrayBlock> strays;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;) {
        result.push_back(w);
    }
    return result;
}

std::string hexBytes(const std::string& text) {
    std::string bytes;
    for (const std::string& pair : words(text)) {
        bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    }
    return bytes;
}

// Reads the fenced blocks of one document and pairs each example block with
// the expectation blocks right after it.
void readDocument(const std::filesystem::path& path, DocSet& set) {
    std::ifstream in(path);
    const std::string document = path.filename().string();
    std::string line;
    int number = 0;
    int blockLine = 0;
    std::vector<std::string> info;
    std::string kind;
    std::string body;
    std::vector<ExtraFile> pendingFiles;
    DocExample* current = nullptr;
    auto stray = [&](const std::string& what) {
        set.strays.push_back({document, blockLine, what});
    };
    while (std::getline(in, line)) {
        ++number;
        if (kind.empty()) {
            if (line.rfind("```", 0) == 0) {
                info = words(line.substr(3));
                kind = info.empty() ? "other" : info[0];
                blockLine = number;
                body.clear();
            }
            continue;
        }
        if (line.rfind("```", 0) != 0) {
            body += line + "\n";
            continue;
        }
        if (kind == "mml" || kind == "tev") {
            set.examples.push_back({});
            current = &set.examples.back();
            current->document = document;
            current->line = blockLine;
            current->converter = kind == "tev";
            current->options.assign(info.begin() + 1, info.end());
            current->files = std::move(pendingFiles);
            pendingFiles.clear();
            current->source = body;
        } else if (kind == "file") {
            if (info.size() < 2) {
                stray("file without a name");
            } else {
                const bool hex = info.size() > 2 && info[2] == "hex";
                pendingFiles.push_back({info[1], hex ? hexBytes(body) : body});
            }
            current = nullptr;
        } else if (kind == "events" || kind == "report") {
            const bool taken =
                current != nullptr && (kind == "events" ? current->hasEvents : current->hasReport);
            if (current == nullptr || current->converter || taken) {
                stray(kind);
            } else if (kind == "events") {
                current->hasEvents = true;
                current->events = body;
            } else {
                current->hasReport = true;
                current->report = body;
            }
        } else if (kind == "converted") {
            if (current == nullptr || !current->converter || current->hasConverted) {
                stray(kind);
            } else {
                current->hasConverted = true;
                current->converted = body;
            }
        } else {
            current = nullptr;
        }
        kind.clear();
    }
    if (!pendingFiles.empty()) {
        stray("file without an example after it");
    }
}

DocSet allDocuments() {
    DocSet set;
    const std::filesystem::path docs = std::filesystem::path(ZARVO_SOURCE_DIR) / "docs";
    std::error_code ignored;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(docs, ignored)) {
        if (entry.path().extension() == ".md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        readDocument(file, set);
    }
    return set;
}

// The events of a format 0 file without its end of track.
std::string eventsWithoutEnd(const e2e::MidiFile& midi) {
    std::string dump;
    if (midi.tracks.empty()) {
        return dump;
    }
    std::vector<e2e::MidiEvent> events = midi.tracks[0];
    if (!events.empty() && events.back().bytes.size() >= 2 && events.back().bytes[0] == 0xFF &&
        events.back().bytes[1] == 0x2F) {
        events.pop_back();
    }
    return e2e::dumpTrack(events);
}

// A report after the excerpt of a long line follows the highlight's closing
// escape on the same line.
std::string withoutLeadingEscapes(std::string line) {
    while (line.rfind("\033[", 0) == 0 && line.find('m') != std::string::npos) {
        line.erase(0, line.find('m') + 1);
    }
    return line;
}

// The report lines of a run; warning 1 and error 44 end with ':' and print
// their detail on the next line, which belongs to the report.
std::string reportLines(const std::string& out) {
    std::istringstream in(out);
    std::string result;
    bool detailFollows = false;
    for (std::string line; std::getline(in, line);) {
        line = withoutLeadingEscapes(line);
        if (detailFollows) {
            result += line + "\n";
            detailFollows = false;
        } else if (line.rfind("[Error", 0) == 0 || line.rfind("[Warning", 0) == 0) {
            result += line + "\n";
            detailFollows = !line.empty() && line.back() == ':';
        }
    }
    return result;
}

void checkCompilerExample(const DocExample& e) {
    ScratchDir dir;
    for (const ExtraFile& f : e.files) {
        dir.write(f.name, f.bytes);
    }
    dir.write("song.mml", e.source);
    std::vector<std::string> arguments = e.options;
    arguments.push_back("/F0");
    arguments.push_back("song.mml");
    const e2e::RunResult result = e2e::run(ZARVO_BINARY, arguments, dir.path());
    EXPECT_EQ(reportLines(result.out), e.hasReport ? e.report : "") << result.out;
    if (e.hasEvents) {
        ASSERT_TRUE(dir.exists("song.MID")) << result.out;
        const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
        ASSERT_TRUE(midi.ok) << midi.error;
        EXPECT_EQ(eventsWithoutEnd(midi), e.events);
        EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
    }
}

void checkConverterExample(const DocExample& e) {
    ScratchDir dir;
    dir.write("tev.mml", e.source);
    const e2e::RunResult result = e2e::run(ZARVOIZE_BINARY, {"tev.mml", "out.mml"}, dir.path());
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(dir.read("out.mml"), e.converted);
}

TEST(DocsExamples, EveryExampleGivesTheEventsAndReportsWrittenBesideIt) {
    const DocSet set = allDocuments();
    ASSERT_FALSE(set.examples.empty()) << "no examples found in docs/";
    for (const StrayBlock& s : set.strays) {
        ADD_FAILURE() << s.document << ":" << s.line << ": a " << s.kind
                      << " block that belongs to no example";
    }
    for (const DocExample& e : set.examples) {
        SCOPED_TRACE(e.document + ":" + std::to_string(e.line) + ": " + e.source);
        if (e.converter) {
            EXPECT_TRUE(e.hasConverted) << "a converter example without its converted text";
            checkConverterExample(e);
        } else {
            EXPECT_TRUE(e.hasEvents || e.hasReport) << "an example without expectations";
            checkCompilerExample(e);
        }
    }
}

}  // namespace
