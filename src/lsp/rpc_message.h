// The shapes of the protocol's messages: reading members of a request,
// positions and ranges in the client's encoding, and the bodies of
// responses and notifications with the protocol's error codes.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "lsp/song_outline.h"
#include "lsp/text_positions.h"

// The protocol's error codes.
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int InternalError = -32603;
inline constexpr int ServerNotInitialized = -32002;

struct Failure {
    int code;
    std::string message;
};

// A handler's answer: a result, or an error for the client.
struct Reply {
    nlohmann::json result;
    std::optional<Failure> failure;
};

Reply invalid(std::string message);

const nlohmann::json* member(const nlohmann::json& object, const char* name);
std::optional<std::string> stringMember(const nlohmann::json& object, const char* name);
// A whole number that fits an int; the protocol's positions never exceed it.
std::optional<int> intMember(const nlohmann::json& object, const char* name);
std::optional<TextPosition> positionMember(const nlohmann::json& object, const char* name);

nlohmann::json positionJson(TextPosition position);
nlohmann::json rangeJson(const std::string& text, TextSpan span, PositionEncoding encoding);

std::string responseBody(const nlohmann::json& id, const Reply& reply);
std::string notificationBody(const char* method, nlohmann::json params);
