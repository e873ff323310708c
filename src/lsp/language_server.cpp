// The language server's side of the protocol.
#include "lsp/language_server.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "lsp/compile_to_file.h"
#include "lsp/protocol_kinds.h"
#include "lsp/published_diagnostics.h"
#include "lsp/rpc_message.h"
#include "lsp/song_features.h"

using nlohmann::json;

// The handlers behind LanguageServer::receive, kept in one struct so that a single friend
// declaration opens the server's private state to them. Each takes the params and returns a Reply
// with a result or a Failure, and may also push messages to the outbox. receive checks the life
// cycle before it calls one and sends the Reply only for a request, so a Failure returned for a
// notification reaches nobody.
struct ServerMethods {
    using Handler = Reply (*)(LanguageServer& server, const json& params);
    struct Method {
        std::string_view name;
        Handler handler;
        bool notification;
    };

    // The document and the byte offset that a request about a place names.
    struct Place {
        // Borrowed from the workspace: use it within the request only, since a later didClose
        // closes the document.
        OpenDocument* document;
        std::size_t offset;
    };

    // Gives nothing when the uri or the position is missing or the document is not open. The
    // callers answer all three cases with the same error.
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
        // A client's column counts UTF-8 or UTF-16 units, as agreed in initialize, so it becomes a
        // byte offset only together with the text of its line.
        const LineIndex index(document->text);
        return Place{document, index.offsetOf(*position, server.encoding)};
    }

    static json locationJson(LanguageServer& server, const FilePlace& place) {
        // The span is turned into lines and columns with the text of the file it lies in, which
        // need not be the document the request named. If that text cannot be had, an empty one is
        // used instead of failing the whole answer.
        const std::optional<std::string> text = server.workspace.textOf(place.path);
        return {{"uri", uriOfPath(place.path)},
                {"range", rangeJson(text.value_or(std::string{}), place.span, server.encoding)}};
    }

    // The songs to compile again when a document changed: itself and the open
    // songs that include it.
    static void markChanged(LanguageServer& server, const OpenDocument& changed) {
        // This only notes the uri; the compile happens in runPendingCompiles. As the container is
        // a set, ten edits before the next run cost one compile.
        server.pendingSongs.insert(changed.uri);
        // A document without a path cannot be matched against the include closures, which are
        // searched by path.
        if (changed.path.empty()) {
            return;
        }
        for (const auto& [uri, document] : server.workspace.documents()) {
            if (uri == changed.uri || document.path.empty()) {
                continue;
            }
            // With a.mml open and including b.inc, an edit of b.inc marks both, as the diagnostics
            // of a.mml may depend on it. The closure is asked for anew on each change, so added or
            // removed includes count at once.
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
        // UTF-16 is the encoding the protocol assumes when nothing else is agreed. The choice must
        // be made before any position is read or written, and the reply has to name the same one.
        server.encoding = PositionEncoding::Utf16;
        if (encodings != nullptr && encodings->is_array() &&
            std::find(encodings->begin(), encodings->end(), "utf-8") != encodings->end()) {
            server.encoding = PositionEncoding::Utf8;
        }
        // Requests are accepted from here on, without waiting for the "initialized" notification.
        server.state = LanguageServer::State::Running;
        // "change" 2 asks for incremental edits, which applyChange carries out. A feature
        // announced here needs its row in Methods, or the client gets "unknown method".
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

    // Does nothing, and so also serves "$/cancelRequest": a request is answered before receive
    // returns, which leaves nothing to cancel.
    static Reply initialized(LanguageServer&, const json&) { return {}; }

    static Reply shutdown(LanguageServer& server, const json&) {
        // The state makes receive refuse everything but "exit"; the separate flag is what
        // exitStatus turns into 0. The result is null, as the protocol wants.
        server.state = LanguageServer::State::ShutDown;
        server.shutDown = true;
        return {nullptr, std::nullopt};
    }

    static Reply exit(LanguageServer& server, const json&) {
        // Nothing ends here. The loop that feeds the server has to ask exited() after receive.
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
        // Safe to dereference: uri and text were both read from item, so it is not null at this
        // point.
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
        // Without a range the replacement is the entire new text, and no position has to be
        // resolved.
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
        // Built for each change, because the positions of a change refer to the text as the
        // changes before it left it. An index kept from an earlier round would point to wrong
        // bytes.
        const LineIndex index(text);
        const std::size_t from = index.offsetOf(*start, server.encoding);
        // An end before the start is raised to the start, which makes the change an insertion.
        // With from = 10 and an end at 4, to is 10 and nothing is removed; without the max, to -
        // from would wrap around.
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
        // The changes must be applied in the order of the array, since each builds on the result
        // of the one before.
        for (const json& change : *changes) {
            if (!applyChange(server, document->text, change)) {
                return invalid("a change without text or with a bad range");
            }
        }
        // A client that sends no version still gets a rising number.
        document->version = intMember(*item, "version").value_or(document->version + 1);
        markChanged(server, *document);
        return {};
    }

    static Reply didSave(LanguageServer& server, const json& params) {
        const json* item = member(params, "textDocument");
        const std::optional<std::string> uri = item ? stringMember(*item, "uri") : std::nullopt;
        OpenDocument* document = uri ? server.workspace.find(*uri) : nullptr;
        // A save marks the song even if no edit came before it. One for a document that is not
        // open is passed over without an error.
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
        // A closed document needs no compile, so it is taken off the list before the next run.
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
            // A null result means that there is nothing to show at this place, which is no error.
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
        // Stays an empty array when nothing is found, so the client gets a list in either case.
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
        // Definitions are left out unless the client sends a real boolean true; a missing context
        // or a value of another type counts as false.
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
        // All items replace the same span, so its range is worked out once, from the text the
        // offset was found in.
        const json range = rangeJson(document.text, answer.replaced, server.encoding);
        json items = json::array();
        for (const CompletionItem& item : answer.items) {
            // The edit carries the range to replace, so the client need not guess where the word
            // under the cursor begins.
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
        // "isIncomplete" false tells the client that it may narrow this list itself while the user
        // types on.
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
        // The outline needs the text alone, so it also works for a document without a path. The
        // protocol wants selectionRange to lie inside range, so nameSpan has to lie inside whole.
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
        // The outbox goes along because this command yields messages besides its reply: the
        // diagnostics and the note to the user.
        return compileToFile(server.workspace, server.encoding,
                             server.settings.compileTimeoutMilliseconds, params, server.outbox);
    }

    // Keep the size equal to the number of rows. A spare element would have an empty name and a
    // null handler, and a request whose method is "" would find it.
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
        // The names are compared exactly, case included.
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
    // The last call moved the outbox away, which leaves its contents unspecified, so each call
    // clears it before use.
    outbox.clear();
    // With false as its last argument the parser does not throw on bad input but gives a discarded
    // value, tested next.
    const json request = json::parse(body, nullptr, false);
    if (request.is_discarded()) {
        // The id could not be read, so the error goes out with a null one.
        outbox.push_back(responseBody(nullptr, {nullptr, Failure{ParseError, "not JSON"}}));
        return std::move(outbox);
    }
    const json* id = member(request, "id");
    // The id may be a string or an integer. One that is present but of another kind, null
    // included, makes the message invalid rather than a notification.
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
    // Params may be left out, but the handlers take a reference, so an empty object takes their
    // place. It must live as long as params points to it.
    const json noParams = json::object();
    const json* params = member(request, "params");
    if (params == nullptr) {
        params = &noParams;
    }
    const ServerMethods::Method* found = ServerMethods::find(*method);
    // The absence of an id alone decides this, not the method's name: "textDocument/hover" without
    // an id is handled, but its reply is dropped.
    const bool isNotification = id == nullptr;
    Reply reply;
    if (found == nullptr) {
        // Notifications nobody knows, "$/" ones included, are ignored.
        reply = {nullptr, Failure{MethodNotFound, "unknown method " + *method}};
    } else if (state == State::Starting && *method != "initialize" && *method != "exit") {
        // The handler does not run, so a didOpen sent before initialize has no effect, and being a
        // notification it gets no error either. "exit" is let through in every state.
        reply = {nullptr, Failure{ServerNotInitialized, "initialize first"}};
    } else if (state == State::ShutDown && *method != "exit") {
        reply = {nullptr, Failure{InvalidRequest, "the server is shut down"}};
    } else if (state == State::Running && *method == "initialize") {
        reply = {nullptr, Failure{InvalidRequest, "initialized already"}};
    } else {
        // The JSON library reports a misuse by exception; this is the one
        // place that turns one into the protocol's error.
        try {
            // Messages that the handler pushed before an exception stay in the outbox and go out
            // after the error. Only exceptions of the JSON library are caught; others leave
            // receive.
            reply = found->handler(*this, *params);
        } catch (const json::exception& failure) {
            reply = {nullptr, Failure{InternalError, failure.what()}};
        }
    }
    if (!isNotification) {
        // The reply goes in front of what the handler pushed. For the compile command the client
        // gets the response, then the diagnostics, then the message.
        outbox.insert(outbox.begin(), responseBody(*id, reply));
    }
    return std::move(outbox);
}

std::vector<std::string> LanguageServer::runPendingCompiles() {
    outbox.clear();
    // The list is taken over as a whole and then cleared, as a moved-from set need not be empty.
    // Otherwise compilesPending could stay true and the same songs be compiled again.
    const std::set<std::string> songs = std::move(pendingSongs);
    pendingSongs.clear();
    for (const std::string& uri : songs) {
        const OpenDocument* document = workspace.find(uri);
        // A uri on the list need not belong to an open document any more; such a one is skipped.
        if (document == nullptr) {
            continue;
        }
        CompileJob job;
        job.songPath = songPathOf(*document);
        // Taken when the compile starts, so a song edited several times is compiled with its
        // latest text, and its includes with theirs if they are open.
        job.openTexts = workspace.openTexts();
        if (document->path.empty()) {
            // A document without a path is entered under the name the job uses for the song, so
            // that the compile finds the text under that name.
            job.openTexts[job.songPath] = document->text;
        }
        job.timeoutMilliseconds = settings.compileTimeoutMilliseconds;
        // The songs are compiled one after another, and their messages come in the order of the
        // uris. No outputPath is set on these jobs, unlike in compileToFile.
        outbox.push_back(publishBody(workspace, encoding, settings.compileTimeoutMilliseconds,
                                     *document, compileInChild(job)));
    }
    return std::move(outbox);
}
