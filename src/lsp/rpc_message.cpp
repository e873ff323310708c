// The shapes of the protocol's messages.
#include "lsp/rpc_message.h"

using nlohmann::json;

namespace {

// Reads members out of incoming JSON and builds the outgoing messages. The typed readers go
// through member and return nothing both for a missing member and for one of the wrong type, so a
// handler needs a single check. responseBody and notificationBody end here, where the JSON is
// written on one line and invalid UTF-8 is replaced; the default error handler would throw on it.
std::string message(const json& body) {
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Reply invalid(std::string message) {
    return {nullptr, Failure{InvalidParams, std::move(message)}};
}

const json* member(const json& object, const char* name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    // The pointer refers into the object itself, so it must not outlive it.
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const json& object, const char* name) {
    const json* value = member(object, name);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<int> intMember(const json& object, const char* name) {
    const json* value = member(object, name);
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    // An unsigned number too large for 64 signed bits turns negative here and is refused by the
    // range check below.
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

std::string responseBody(const json& id, const Reply& reply) {
    json body = {{"jsonrpc", "2.0"}, {"id", id}};
    // A response has either an error or a result, not both. A null result is still written, since
    // a successful response must have that member.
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
