// What the editor shows of a compile.
#include "lsp/published_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/diagnostics.h"
#include "lsp/rpc_message.h"
#include "lsp/song_outline.h"

using nlohmann::json;

namespace {

// The name a compile gives a document that is no file.
constexpr const char* UnsavedSongPath = "/zarvo-lsp-unsaved/song.mml";

// Finds the place of one report in the open text, as byte offsets that rangeJson converts to the
// client's encoding at the end. A report for which no place is found keeps the empty span at the
// start of the document.
json diagnosticOf(const Workspace& workspace, PositionEncoding encoding,
                  const OpenDocument& document, const CompileReport& report) {
    const std::string& text = document.text;
    TextSpan span{0, 0};
    std::string words = report.text;
    const std::string songPath = songPathOf(document);
    if (report.file.empty() || report.file == songPath) {
        if (report.line > 0) {
            const LineIndex index(text);
            // Reports count lines from 1, the index from 0.
            const std::size_t start = index.lineStart(report.line - 1);
            std::size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            if (report.column > 0) {
                // Columns count bytes from 1: on a line starting at offset 40, column 5 with
                // length 3 gives 44 to 47. The start is held to the end of the line, the end only
                // to the end of the text. An unknown length of 0 gives an empty span.
                span.start = std::min(start + static_cast<std::size_t>(report.column - 1), end);
                span.end =
                    std::min(span.start + static_cast<std::size_t>(report.length), text.size());
            } else {
                span = {start, end};
            }
        }
    } else {
        // A report about an included file stands at the N statement that
        // includes it.
        for (const SymbolMention& mention : scanSong(text).mentions) {
            // Names are compared after resolving, since the statement's key and the report's
            // absolute path may be spelled differently. The first statement that matches is taken.
            if (mention.kind == SymbolKind::IncludeFile &&
                workspace.resolveInclude(songPath, mention.key) == report.file) {
                span = mention.span;
                break;
            }
        }
        const std::size_t slash = report.file.rfind('/');
        words = report.file.substr(slash + 1) + "(" + std::to_string(report.line) + "): " + words;
    }
    const bool error = report.severity == ReportSeverity::Error;
    // The warnings of --lint are hints: what compiles but is seldom meant.
    const bool lint =
        !error && report.code >= FirstLintCode && report.code < FirstLintCode + LintCount;
    // In the protocol 1 is an error, 2 a warning and 4 a hint.
    const int severity = error ? 1 : lint ? 4 : 2;
    char code[8];
    // The remainder keeps the number to three digits, so that it fits the buffer: error 1042
    // becomes "E042".
    std::snprintf(code, sizeof code, "%c%03d", error ? 'E' : 'W', report.code % 1000);
    return {{"range", rangeJson(text, span, encoding)},
            {"severity", severity},
            {"code", code},
            {"source", "zarvo"},
            {"message", words}};
}

}  // namespace

std::string songPathOf(const OpenDocument& document) {
    return document.path.empty() ? std::string(UnsavedSongPath) : document.path;
}

std::string publishBody(const Workspace& workspace, PositionEncoding encoding,
                        int compileTimeoutMilliseconds, const OpenDocument& document,
                        const CompileOutcome& outcome) {
    json diagnostics = json::array();
    for (const CompileReport& report : outcome.reports) {
        // A jump or a repeat plays a statement again and the compiler
        // reports its fault again: the editor shows it once.
        json diagnostic = diagnosticOf(workspace, encoding, document, report);
        // The whole diagnostic is compared, so equal messages at different places both stay.
        if (std::find(diagnostics.begin(), diagnostics.end(), diagnostic) == diagnostics.end()) {
            diagnostics.push_back(std::move(diagnostic));
        }
    }
    // This comes on top of the reports that were read before the time ran out.
    if (outcome.timedOut) {
        diagnostics.push_back(
            {{"range", rangeJson(document.text, {0, 0}, encoding)},
             {"severity", 2},
             {"source", "zarvo"},
             {"message", "the compile took longer than " +
                             std::to_string(compileTimeoutMilliseconds) + " ms and was stopped"}});
    }
    // Sent even when the list is empty: a new list replaces the old one in the editor, which is
    // how mended faults disappear.
    return notificationBody(
        "textDocument/publishDiagnostics",
        {{"uri", document.uri}, {"version", document.version}, {"diagnostics", diagnostics}});
}
