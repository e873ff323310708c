// The language server's side of the protocol.
#include "lsp/language_server.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/diagnostics.h"
#include "lsp/song_features.h"

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;

constexpr const char* CompileToFileCommand = "zarvo.compileToFile";

// The protocol's kinds of symbols and completion items.
constexpr int SymbolFile = 1;
constexpr int SymbolNamespace = 3;
constexpr int SymbolFunction = 12;
constexpr int SymbolString = 15;
constexpr int SymbolKey = 20;
constexpr int SymbolEvent = 24;
constexpr int SymbolObject = 19;
constexpr int SymbolProperty = 7;
constexpr int CompletionFunction = 3;
constexpr int CompletionKeyword = 14;
constexpr int CompletionReference = 18;

struct Failure {
    int code;
    std::string message;
};

// A handler's answer: a result, or an error for the client.
struct Reply {
    json result;
    std::optional<Failure> failure;
};

Reply invalid(std::string message) {
    return {nullptr, Failure{InvalidParams, std::move(message)}};
}

const json* member(const json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const json& object, const char* name) {
    const json* value = member(object, name);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// A whole number that fits an int; the protocol's positions never exceed it.
std::optional<int> intMember(const json& object, const char* name) {
    const json* value = member(object, name);
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    const auto number = value->get<std::int64_t>();
    if (number < 0 || number > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<TextPosition> positionMember(const json& object, const char* name) {
    const json* position = member(object, name);
    if (position == nullptr) {
        return std::nullopt;
    }
    const std::optional<int> line = intMember(*position, "line");
    const std::optional<int> character = intMember(*position, "character");
    if (!line || !character) {
        return std::nullopt;
    }
    return TextPosition{*line, *character};
}

json positionJson(TextPosition position) {
    return {{"line", position.line}, {"character", position.character}};
}

json rangeJson(const std::string& text, TextSpan span, PositionEncoding encoding) {
    const LineIndex index(text);
    return {{"start", positionJson(index.positionOf(span.start, encoding))},
            {"end", positionJson(index.positionOf(span.end, encoding))}};
}

std::string message(const json& body) {
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string responseBody(const json& id, const Reply& reply) {
    json body = {{"jsonrpc", "2.0"}, {"id", id}};
    if (reply.failure) {
        body["error"] = {{"code", reply.failure->code}, {"message", reply.failure->message}};
    } else {
        body["result"] = reply.result;
    }
    return message(body);
}

std::string notificationBody(const char* method, json params) {
    return message({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

int symbolKindOf(OutlineKind kind) {
    switch (kind) {
        case OutlineKind::Part:
            return SymbolEvent;
        case OutlineKind::Comment:
            return SymbolString;
        case OutlineKind::Macro:
            return SymbolFunction;
        case OutlineKind::Include:
            return SymbolFile;
        case OutlineKind::Options:
            return SymbolProperty;
        case OutlineKind::Label:
            return SymbolKey;
        case OutlineKind::Jump:
            return SymbolNamespace;
        default:
            return SymbolObject;
    }
}

int completionKindOf(CompletionKind kind) {
    switch (kind) {
        case CompletionKind::Macro:
            return CompletionFunction;
        case CompletionKind::Label:
            return CompletionReference;
        default:
            return CompletionKeyword;
    }
}

// The name a compile gives a document that is no file.
constexpr const char* UnsavedSongPath = "/zarvo-lsp-unsaved/song.mml";

std::string songPathOf(const OpenDocument& document) {
    return document.path.empty() ? std::string(UnsavedSongPath) : document.path;
}

// The MIDI file that zarvo writes for a song: its name with ".MID".
std::string outputPathOf(const std::string& songPath) {
    const std::size_t slash = songPath.rfind('/');
    const std::size_t dot = songPath.rfind('.');
    const std::size_t stem = dot != std::string::npos && dot > slash + 1 ? dot : songPath.size();
    return songPath.substr(0, stem) + ".MID";
}

}  // namespace

struct ServerMethods {
    using Handler = Reply (*)(LanguageServer& server, const json& params);
    struct Method {
        std::string_view name;
        Handler handler;
        bool notification;
    };

    // The document and the byte offset that a request about a place names.
    struct Place {
        OpenDocument* document;
        std::size_t offset;
    };

    static std::optional<Place> placeOf(LanguageServer& server, const json& params) {
        const json* textDocument = member(params, "textDocument");
        const std::optional<std::string> uri =
            textDocument != nullptr ? stringMember(*textDocument, "uri") : std::nullopt;
        const std::optional<TextPosition> position = positionMember(params, "position");
        if (!uri || !position) {
            return std::nullopt;
        }
        OpenDocument* document = server.workspace.find(*uri);
        if (document == nullptr) {
            return std::nullopt;
        }
        const LineIndex index(document->text);
        return Place{document, index.offsetOf(*position, server.encoding)};
    }

    static json locationJson(LanguageServer& server, const FilePlace& place) {
        const std::optional<std::string> text = server.workspace.textOf(place.path);
        return {{"uri", uriOfPath(place.path)},
                {"range", rangeJson(text.value_or(std::string{}), place.span, server.encoding)}};
    }

    // The songs to compile again when a document changed: itself and the open
    // songs that include it.
    static void markChanged(LanguageServer& server, const OpenDocument& changed) {
        server.pendingSongs.insert(changed.uri);
        if (changed.path.empty()) {
            return;
        }
        for (const auto& [uri, document] : server.workspace.documents()) {
            if (uri == changed.uri || document.path.empty()) {
                continue;
            }
            const std::vector<std::string> closure = server.workspace.includeClosure(document.path);
            if (std::find(closure.begin(), closure.end(), changed.path) != closure.end()) {
                server.pendingSongs.insert(uri);
            }
        }
    }

    static Reply initialize(LanguageServer& server, const json& params) {
        // UTF-8 columns when the client can take them: they are what the
        // compiler counts.
        const json* general = member(params, "capabilities");
        general = general != nullptr ? member(*general, "general") : nullptr;
        const json* encodings =
            general != nullptr ? member(*general, "positionEncodings") : nullptr;
        server.encoding = PositionEncoding::Utf16;
        if (encodings != nullptr && encodings->is_array() &&
            std::find(encodings->begin(), encodings->end(), "utf-8") != encodings->end()) {
            server.encoding = PositionEncoding::Utf8;
        }
        server.state = LanguageServer::State::Running;
        json capabilities = {
            {"positionEncoding", server.encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true},
            {"completionProvider", {{"triggerCharacters", {"*", "'"}}}},
            {"executeCommandProvider", {{"commands", {CompileToFileCommand}}}},
        };
        return {{{"capabilities", capabilities},
                 {"serverInfo", {{"name", "zarvo-lsp"}, {"version", LanguageServerVersion}}}},
                std::nullopt};
    }

    static Reply initialized(LanguageServer&, const json&) { return {}; }

    static Reply shutdown(LanguageServer& server, const json&) {
        server.state = LanguageServer::State::ShutDown;
        server.shutDown = true;
        return {nullptr, std::nullopt};
    }

    static Reply exit(LanguageServer& server, const json&) {
        server.exitRequested = true;
        return {};
    }

    static Reply didOpen(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        const std::optional<std::string> text = item ? stringMember(*item, "text") : std::nullopt;
        if (!uri || !text) {
            return invalid("textDocument with uri and text expected");
        }
        const std::optional<int> version = intMember(*item, "version");
        markChanged(server, server.workspace.open(*uri, *text, version.value_or(0)));
        return {};
    }

    // A change with a range replaces that range; one without replaces the text.
    static bool applyChange(LanguageServer& server, std::string& text, const json& change) {
        const std::optional<std::string> replacement = stringMember(change, "text");
        if (!replacement) {
            return false;
        }
        const json* range = member(change, "range");
        if (range == nullptr) {
            text = *replacement;
            return true;
        }
        const std::optional<TextPosition> start = positionMember(*range, "start");
        const std::optional<TextPosition> end = positionMember(*range, "end");
        if (!start || !end) {
            return false;
        }
        const LineIndex index(text);
        const std::size_t from = index.offsetOf(*start, server.encoding);
        const std::size_t to = std::max(from, index.offsetOf(*end, server.encoding));
        text.replace(from, to - from, *replacement);
        return true;
    }

    static Reply didChange(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        const json* changes = member(params, "contentChanges");
        if (!uri || changes == nullptr || !changes->is_array()) {
            return invalid("textDocument and contentChanges expected");
        }
        OpenDocument* document = server.workspace.find(*uri);
        if (document == nullptr) {
            return invalid("the document is not open");
        }
        for (const json& change : *changes) {
            if (!applyChange(server, document->text, change)) {
                return invalid("a change without text or with a bad range");
            }
        }
        document->version = intMember(*item, "version").value_or(document->version + 1);
        markChanged(server, *document);
        return {};
    }

    static Reply didSave(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        OpenDocument* document = uri ? server.workspace.find(*uri) : nullptr;
        if (document != nullptr) {
            markChanged(server, *document);
        }
        return {};
    }

    static Reply didClose(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        if (!uri) {
            return invalid("textDocument with uri expected");
        }
        server.workspace.close(*uri);
        server.pendingSongs.erase(*uri);
        // The editor keeps what was published until it is cleared.
        server.outbox.push_back(notificationBody("textDocument/publishDiagnostics",
                                                 {{"uri", *uri}, {"diagnostics", json::array()}}));
        return {};
    }

    static Reply hover(LanguageServer& server, const json& params) {
        const std::optional<Place> place = placeOf(server, params);
        if (!place) {
            return invalid("an open textDocument and a position expected");
        }
        const OpenDocument& document = *place->document;
        const std::optional<HoverAnswer> answer =
            hoverAt(server.workspace, document.path, document.text, place->offset);
        if (!answer) {
            return {nullptr, std::nullopt};
        }
        return {{{"contents", {{"kind", "markdown"}, {"value", answer->markdown}}},
                 {"range", rangeJson(document.text, answer->span, server.encoding)}},
                std::nullopt};
    }

    static Reply definition(LanguageServer& server, const json& params) {
        const std::optional<Place> place = placeOf(server, params);
        if (!place) {
            return invalid("an open textDocument and a position expected");
        }
        json locations = json::array();
        for (const FilePlace& found : definitionsAt(server.workspace, place->document->path,
                                                    place->document->text, place->offset)) {
            locations.push_back(locationJson(server, found));
        }
        return {locations, std::nullopt};
    }

    static Reply references(LanguageServer& server, const json& params) {
        const std::optional<Place> place = placeOf(server, params);
        if (!place) {
            return invalid("an open textDocument and a position expected");
        }
        const json* context = member(params, "context");
        const json* declaration = context ? member(*context, "includeDeclaration") : nullptr;
        const bool withDefinitions =
            declaration != nullptr && declaration->is_boolean() && declaration->get<bool>();
        json locations = json::array();
        for (const FilePlace& found :
             referencesAt(server.workspace, place->document->path, place->document->text,
                          place->offset, withDefinitions)) {
            locations.push_back(locationJson(server, found));
        }
        return {locations, std::nullopt};
    }

    static Reply completion(LanguageServer& server, const json& params) {
        const std::optional<Place> place = placeOf(server, params);
        if (!place) {
            return invalid("an open textDocument and a position expected");
        }
        const OpenDocument& document = *place->document;
        const CompletionAnswer answer =
            completionAt(server.workspace, document.path, document.text, place->offset);
        const json range = rangeJson(document.text, answer.replaced, server.encoding);
        json items = json::array();
        for (const CompletionItem& item : answer.items) {
            json entry = {{"label", item.label},
                          {"kind", completionKindOf(item.kind)},
                          {"textEdit", {{"range", range}, {"newText", item.label}}}};
            if (!item.detail.empty()) {
                entry["detail"] = item.detail;
            }
            if (!item.documentation.empty()) {
                entry["documentation"] = {{"kind", "markdown"}, {"value", item.documentation}};
            }
            items.push_back(std::move(entry));
        }
        return {{{"isIncomplete", false}, {"items", items}}, std::nullopt};
    }

    static Reply documentSymbol(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        OpenDocument* document = uri ? server.workspace.find(*uri) : nullptr;
        if (document == nullptr) {
            return invalid("an open textDocument expected");
        }
        json symbols = json::array();
        for (const OutlineEntry& entry : outlineOf(document->text)) {
            json symbol = {
                {"name", entry.name},
                {"kind", symbolKindOf(entry.kind)},
                {"range", rangeJson(document->text, entry.whole, server.encoding)},
                {"selectionRange", rangeJson(document->text, entry.nameSpan, server.encoding)}};
            if (!entry.detail.empty()) {
                symbol["detail"] = entry.detail;
            }
            symbols.push_back(std::move(symbol));
        }
        return {symbols, std::nullopt};
    }

    // "compile to file": the MIDI file beside the song, as zarvo names it, from
    // the text the editor shows.
    static Reply executeCommand(LanguageServer& server, const json& params) {
        const std::optional<std::string> command = stringMember(params, "command");
        const json* arguments = member(params, "arguments");
        if (!command || *command != CompileToFileCommand) {
            return invalid("unknown command");
        }
        if (arguments == nullptr || !arguments->is_array() || arguments->empty() ||
            !(*arguments)[0].is_string()) {
            return invalid("the song's uri expected");
        }
        OpenDocument* document = server.workspace.find((*arguments)[0].get<std::string>());
        if (document == nullptr || document->path.empty()) {
            return invalid("an open song saved as a file expected");
        }
        CompileJob job;
        job.songPath = document->path;
        job.openTexts = server.workspace.openTexts();
        job.outputPath = outputPathOf(document->path);
        job.timeoutMilliseconds = server.settings.compileTimeoutMilliseconds;
        const CompileOutcome outcome = compileInChild(job);
        server.outbox.push_back(publishBody(server, *document, outcome));
        server.outbox.push_back(notificationBody(
            "window/showMessage",
            {{"type", outcome.written ? 3 : 1},
             {"message", outcome.written ? "zarvo wrote " + job.outputPath
                                         : "zarvo wrote no file (status " +
                                               std::to_string(outcome.status) + ")"}}));
        return {
            {{"written", outcome.written}, {"path", job.outputPath}, {"status", outcome.status}},
            std::nullopt};
    }

    static json diagnosticOf(LanguageServer& server, const OpenDocument& document,
                             const CompileReport& report) {
        const std::string& text = document.text;
        TextSpan span{0, 0};
        std::string words = report.text;
        const std::string songPath = songPathOf(document);
        if (report.file.empty() || report.file == songPath) {
            if (report.line > 0) {
                const LineIndex index(text);
                const std::size_t start = index.lineStart(report.line - 1);
                std::size_t end = text.find('\n', start);
                end = end == std::string::npos ? text.size() : end;
                if (report.column > 0) {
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
                if (mention.kind == SymbolKind::IncludeFile &&
                    server.workspace.resolveInclude(songPath, mention.key) == report.file) {
                    span = mention.span;
                    break;
                }
            }
            const std::size_t slash = report.file.rfind('/');
            words =
                report.file.substr(slash + 1) + "(" + std::to_string(report.line) + "): " + words;
        }
        const bool error = report.severity == ReportSeverity::Error;
        // The warnings of --lint are hints: what compiles but is seldom meant.
        const bool lint =
            !error && report.code >= FirstLintCode && report.code < FirstLintCode + LintCount;
        const int severity = error ? 1 : lint ? 4 : 2;
        char code[8];
        std::snprintf(code, sizeof code, "%c%03d", error ? 'E' : 'W', report.code % 1000);
        return {{"range", rangeJson(text, span, server.encoding)},
                {"severity", severity},
                {"code", code},
                {"source", "zarvo"},
                {"message", words}};
    }

    static std::string publishBody(LanguageServer& server, const OpenDocument& document,
                                   const CompileOutcome& outcome) {
        json diagnostics = json::array();
        for (const CompileReport& report : outcome.reports) {
            // A jump or a repeat plays a statement again and the compiler
            // reports its fault again: the editor shows it once.
            json diagnostic = diagnosticOf(server, document, report);
            if (std::find(diagnostics.begin(), diagnostics.end(), diagnostic) ==
                diagnostics.end()) {
                diagnostics.push_back(std::move(diagnostic));
            }
        }
        if (outcome.timedOut) {
            diagnostics.push_back(
                {{"range", rangeJson(document.text, {0, 0}, server.encoding)},
                 {"severity", 2},
                 {"source", "zarvo"},
                 {"message", "the compile took longer than " +
                                 std::to_string(server.settings.compileTimeoutMilliseconds) +
                                 " ms and was stopped"}});
        }
        return notificationBody(
            "textDocument/publishDiagnostics",
            {{"uri", document.uri}, {"version", document.version}, {"diagnostics", diagnostics}});
    }

    static constexpr std::array<Method, 15> Methods = {{
        {"initialize", initialize, false},
        {"initialized", initialized, true},
        {"shutdown", shutdown, false},
        {"exit", exit, true},
        {"textDocument/didOpen", didOpen, true},
        {"textDocument/didChange", didChange, true},
        {"textDocument/didSave", didSave, true},
        {"textDocument/didClose", didClose, true},
        {"textDocument/hover", hover, false},
        {"textDocument/definition", definition, false},
        {"textDocument/references", references, false},
        {"textDocument/completion", completion, false},
        {"textDocument/documentSymbol", documentSymbol, false},
        {"workspace/executeCommand", executeCommand, false},
        {"$/cancelRequest", initialized, true},
    }};

    static const Method* find(std::string_view name) {
        for (const Method& method : Methods) {
            if (method.name == name) {
                return &method;
            }
        }
        return nullptr;
    }
};

LanguageServer::LanguageServer(ServerSettings serverSettings) : settings(serverSettings) {}

std::vector<std::string> LanguageServer::receive(std::string_view body) {
    outbox.clear();
    const json request = json::parse(body, nullptr, false);
    if (request.is_discarded()) {
        outbox.push_back(responseBody(nullptr, {nullptr, Failure{ParseError, "not JSON"}}));
        return std::move(outbox);
    }
    const json* id = member(request, "id");
    const bool validId = id != nullptr && (id->is_string() || id->is_number_integer());
    const std::optional<std::string> method = stringMember(request, "method");
    if (!request.is_object() || !method || (id != nullptr && !validId)) {
        // A response from the client needs no answer; anything else that is
        // no request gets the protocol's error.
        const bool isResponse = request.is_object() && validId && !method &&
                                (member(request, "result") || member(request, "error"));
        if (!isResponse) {
            outbox.push_back(responseBody(validId ? *id : json(nullptr),
                                          {nullptr, Failure{InvalidRequest, "not a request"}}));
        }
        return std::move(outbox);
    }
    const json noParams = json::object();
    const json* params = member(request, "params");
    if (params == nullptr) {
        params = &noParams;
    }
    const ServerMethods::Method* found = ServerMethods::find(*method);
    const bool isNotification = id == nullptr;
    Reply reply;
    if (found == nullptr) {
        // Notifications nobody knows, "$/" ones included, are ignored.
        reply = {nullptr, Failure{MethodNotFound, "unknown method " + *method}};
    } else if (state == State::Starting && *method != "initialize" && *method != "exit") {
        reply = {nullptr, Failure{ServerNotInitialized, "initialize first"}};
    } else if (state == State::ShutDown && *method != "exit") {
        reply = {nullptr, Failure{InvalidRequest, "the server is shut down"}};
    } else if (state == State::Running && *method == "initialize") {
        reply = {nullptr, Failure{InvalidRequest, "initialized already"}};
    } else {
        // The JSON library reports a misuse by exception; this is the one
        // place that turns one into the protocol's error.
        try {
            reply = found->handler(*this, *params);
        } catch (const json::exception& failure) {
            reply = {nullptr, Failure{InternalError, failure.what()}};
        }
    }
    if (!isNotification) {
        outbox.insert(outbox.begin(), responseBody(*id, reply));
    }
    return std::move(outbox);
}

std::vector<std::string> LanguageServer::runPendingCompiles() {
    outbox.clear();
    const std::set<std::string> songs = std::move(pendingSongs);
    pendingSongs.clear();
    for (const std::string& uri : songs) {
        const OpenDocument* document = workspace.find(uri);
        if (document == nullptr) {
            continue;
        }
        CompileJob job;
        job.songPath = songPathOf(*document);
        job.openTexts = workspace.openTexts();
        if (document->path.empty()) {
            job.openTexts[job.songPath] = document->text;
        }
        job.timeoutMilliseconds = settings.compileTimeoutMilliseconds;
        outbox.push_back(ServerMethods::publishBody(*this, *document, compileInChild(job)));
    }
    return std::move(outbox);
}
