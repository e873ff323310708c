// One report as data: what an editor, the page or a test reads instead of the
// console text, and the two one-line forms for tools (GCC style and JSON).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class Severity : std::uint8_t { Error, Warning };

// How the reports reach the console: the display for people (the location
// heading, the excerpt, the numbered message), or one line per report.
enum class MessageFormat : std::uint8_t { Console, Gcc, Json };

// Where a report points, as the stage that knows the source finds it.
struct ReportPlace {
    std::string file;         // "" while no pass runs (options, set-up)
    std::int32_t line = 0;    // from 1; 0 when the report names no line
    std::int32_t column = 0;  // from 1, in bytes of the line; 0 when none
    std::int32_t length = 0;  // bytes highlighted from the column on
    // The line as written, without its line end; of a long line only an
    // excerpt around the column (core/source_excerpt.h), which starts
    // sourceOffset bytes into the line of lineLength bytes.
    std::string source;
    std::int32_t sourceOffset = 0;
    std::int32_t lineLength = 0;
    // What the console display prints before the message line: the heading
    // and the excerpt, exactly as people have always seen them.
    std::string display;
};

// Numbers that tell one place of a report from another as cheaply as they
// can be had (for the source: the pass, the line and the position read).
using ReportPlaceIdentity = std::array<std::int32_t, 4>;

struct Report {
    Severity severity = Severity::Error;
    int code = 0;
    std::string file;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::string text;    // the message with its arguments filled in
    std::string source;  // as ReportPlace's: the line, or an excerpt of it
    std::int32_t sourceOffset = 0;
    std::int32_t lineLength = 0;
};

// Called with every report that is shown, whatever the message format; an
// empty function (the default) means none. Outlives the runs, so a caller
// that compiles in-process sets it once.
using ReportSink = std::function<void(const Report&)>;
void setReportSink(ReportSink sink);
void deliverToSink(const Report& report);

// "FILE:LINE:COL: error: [E020] text", the column and the line left out when
// unknown, "zarvo:" standing for the file before any pass.
std::string gccReportLine(const Report& report);
// {"severity":"error","code":20,"file":...,"line":..,"column":..,"length":..,
//  "text":...,"source":...,"sourceOffset":..,"sourceLength":..,"lineLength":..}
// on one line; sourceLength counts the bytes of the line that source holds.
std::string jsonReportLine(const Report& report);

// Text as a JSON string literal with its quotes; bytes that are no UTF-8
// become U+FFFD, so a line of another encoding still parses.
std::string jsonString(const std::string& text);
